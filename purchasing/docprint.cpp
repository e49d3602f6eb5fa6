/*
 * Passes the number and view options unchanged to the shell's viewer by number.
 */
#include "purchasing/docprint.h"

namespace tarv::purchasing {

bool showPurchaseDocument(shell::FormRegistry& forms, const QString& number, const DocumentView& how)
{
    return shell::showDocumentByNumber(forms, number, how);
}

} // namespace tarv::purchasing
