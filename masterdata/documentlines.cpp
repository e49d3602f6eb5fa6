/*
 * Fills a document window's hooks with functions that open line dialogs, goods pickers and the
 * import dialog by their registered names. Each form is looked up when its hook is called, not
 * when addLineHooks runs. The hooks hold the registry by reference, so it must outlive them.
 */
#include "masterdata/documentlines.h"

#include "foundation/db/datamodule.h"
#include "masterdata/masterdata.h"
#include "shell/shell.h"
#include "ui/document/goodspicker.h"
#include "ui/document/lineimport.h"
#include "ui/document/linedialog.h"

namespace tarv::masterdata {

namespace {

ui::LineDialogOpener lineDialogOpener(shell::FormRegistry& forms, const char* name)
{
    // The name is copied into the closure, which therefore does not depend on the caller's
    // pointer. A form that is not found counts as a cancelled edit.
    return [&forms, dialogName = QString::fromLatin1(name)](ui::LineMode mode, const QString& goods, qint64 id, const ui::LineTarget& target) {
        auto* dialog = forms.form<ui::LineEditor>(dialogName);
        return dialog && dialog->edit(mode, goods, id, target);
    };
}

std::function<int(const ui::LineTarget&)> pickerOpener(shell::FormRegistry& forms, const char* name, ui::LineDialogOpener open, bool newGoods)
{
    return [&forms, pickerName = QString::fromLatin1(name), open = std::move(open), newGoods](const ui::LineTarget& target) {
        auto* picker = forms.form<ui::GoodsPicker>(pickerName);
        if (!picker) return 0;
        // Set before every pick, so a picker shared by ordinary and gift lines opens the dialog
        // that belongs to the current call.
        picker->setLineDialog(open);
        if (newGoods) picker->setNewGoods([&forms] { return openNewGoodsForPurchase(forms); });
        return picker->pick(target);
    };
}

} // namespace

void addLineHooks(ui::DocumentWindowHooks& hooks, shell::FormRegistry& forms, const DocumentLineForms& names)
{
    const ui::LineDialogOpener lines = lineDialogOpener(forms, names.lineDialog);
    hooks.lineDialog = lines;
    hooks.picker = pickerOpener(forms, names.picker, lines, names.newGoods);
    if (names.giftPicker && names.giftLineDialog) {
        const ui::LineDialogOpener gifts = lineDialogOpener(forms, names.giftLineDialog);
        hooks.giftPicker = pickerOpener(forms, names.giftPicker, gifts, false);
        // A gift line of the document goes to the gift dialog, whichever tab modifies it.
        hooks.lineDialog = [&forms, lines, gifts](ui::LineMode mode, const QString& goods, qint64 id, const ui::LineTarget& target) {
            // Only the two modify modes concern an existing line that can be looked up. The order
            // of tests avoids a database query for other modes and an access through an unset
            // kind.
            const bool ownLine = mode == ui::LineMode::ModifyLine || mode == ui::LineMode::ModifyPending;
            const bool gift = ownLine && target.kind && foundation::isGiftLine(forms.dataModule().ADOConn, *target.kind, id);
            return gift ? gifts(mode, goods, id, target) : lines(mode, goods, id, target);
        };
    }
    if (names.excelImport) {
        const QString importName = QString::fromLatin1(names.excelImport);
        hooks.excelImport = [&forms, importName](const ui::LineTarget& target) {
            auto* dialog = forms.form<ui::LineImport>(importName);
            // Returns 0 when the import form is not found, as the pickers do.
            return dialog ? dialog->importInto(target) : 0;
        };
    }
    if (names.newGoods) hooks.newGoods = [&forms] { return openNewGoodsForPurchase(forms); };
}

} // namespace tarv::masterdata
