#pragma once
// What the other modules open of the shell: the form registry, the staff picker, the document
// remarks, the print-template chooser, the preview of a stored document and the report designer.
// The forms behind them stay inside the shell.

#include "shell/formregistry.h"

#include <optional>

class QComboBox;

namespace tarv::foundation {
struct DocumentKind;
}

namespace tarv::shell {

// ---- the staff picker (TF_User2) -----------------------------------------------------------
// Opened from the 经办人 button of a document window; the kind says how (its staffPicker).

struct StaffChoice {
    QString number; // u_sn
    QString name;   // u_name
    bool operator==(const StaffChoice&) const = default;
};

// Shows the picker for a window of `kind` (its formCaller set while it is open); the chosen
// employee, or none when it was closed without a choice.
std::optional<StaffChoice> pickStaff(FormRegistry& forms, const foundation::DocumentKind& kind);
// The same, refilling the opener's 经办人 list the way the kind wants when an employee was chosen.
std::optional<StaffChoice> pickStaff(FormRegistry& forms, const foundation::DocumentKind& kind, QComboBox& comUser);

// ---- document remarks (TF_Djbz) ------------------------------------------------------------

// The box (QLineEdit, QPlainTextEdit or QTextEdit) that receives the chosen remark when the
// dialog was opened with `formCaller`; a box that is destroyed is forgotten by itself. The
// document forms register under their codes: jh, th, xs, xsth (and cgd, spdd when they want it).
void registerRemarkBox(const QString& formCaller, QWidget* box);
// What a document form's remark button does: sets formCaller, shows the one kept dialog of
// `forms`, clears formCaller again.
void openDocumentRemarks(FormRegistry& forms, const QString& formCaller);

// ---- the print-template chooser (TF_PrinSele) ----------------------------------------------

// What a printing form of sales documents ("spxs") or purchase receipts ("cgjh") calls before
// loading its template: with the kind's setting on (cs_cs010, cs_cs011) the chooser is shown, the
// one kept instance of `forms`. Returns the template to print, chosen or not.
QString choosePrintFormat(FormRegistry& forms, const QString& kind);

// ---- a stored document on its template -----------------------------------------------------
// The variables of its header, its print lines under "frxDBDataset1", then the preview (or the
// printer). The purchase and the sales side pick the template and the kinds by the number's
// prefix and come here for the rest.

struct StoredDocument {
    QString number;
    QString templateName; // as the settings hold it: "xsd.fr3"
    QString printKind;    // for the header variables: spxs, xsth, cgjh ...
    QString linesPrefix;  // for the print lines: XS, XT, CJ ...
};

// False when the header, its warehouse or its staff row is gone: nothing was shown, the caller
// tells the user. `direct` prints without a dialog instead of previewing.
bool showStoredDocument(FormRegistry& forms, const StoredDocument& doc, bool direct = false);

// How a list shows one of its documents.
struct DocumentView {
    bool direct = false;      // printed without a dialog (continuous printing) instead of previewed
    bool chooseFormat = true; // a sale or a receipt may ask for its template first
};

// A stored purchase or sales document by its prefix (CJ, CT, XS, XT, XH) on its template; a sale
// or a receipt through the template chooser when the settings ask for it. False for another
// prefix or a header gone (a notice was shown for the latter).
bool showDocumentByNumber(FormRegistry& forms, const QString& number, const DocumentView& how = {});

// A stored sales document, return or exchange (XS, XT, XH), previewed.
bool showSalesDocument(FormRegistry& forms, const QString& number);

// ---- the report designer (TF_Bbsj) ---------------------------------------------------------

// The designer on report/<name>.rpt.json of the program folder, through the kept TF_Bbsj.
void designReportTemplate(FormRegistry& forms, const QString& name);

} // namespace tarv::shell
