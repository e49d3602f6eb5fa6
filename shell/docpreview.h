#pragma once
// Showing a stored document on its template: the variables of its header, its print lines
// under "frxDBDataset1", then the preview (or the printer). The purchase and the sales side
// pick the template and the kinds by the number's prefix and come here for the rest.

#include "shell/formregistry.h"

namespace tarv::shell {

struct StoredDocument {
    QString number;
    QString templateName; // as the settings hold it: "xsd.fr3"
    QString printKind;    // for the header variables: spxs, xsth, cgjh ...
    QString linesPrefix;  // for the print lines: XS, XT, CJ ...
};

// False when the header, its warehouse or its staff row is gone: nothing was shown, the caller
// tells the user. `direct` prints without a dialog instead of previewing.
bool showStoredDocument(FormRegistry& forms, const StoredDocument& doc, bool direct = false);

// A stored sales document, return or exchange (XS, XT, XH); the sales template through the
// template chooser when the settings ask for it. False for another prefix or a header gone
// (a notice was shown for the latter).
bool showSalesDocument(FormRegistry& forms, const QString& number);

} // namespace tarv::shell
