#include "masterdata/documentlines.h"

#include "masterdata/masterdata.h"
#include "shell/shell.h"
#include "ui/document/goodspicker.h"
#include "ui/document/lineimport.h"
#include "ui/document/linedialog.h"

namespace tarv::masterdata {

void addLineHooks(ui::DocumentWindowHooks& hooks, shell::FormRegistry& forms, const DocumentLineForms& names)
{
    const QString lineDialog = QString::fromLatin1(names.lineDialog);
    const QString pickerName = QString::fromLatin1(names.picker);
    hooks.lineDialog = [&forms, lineDialog](ui::LineMode mode, const QString& goods, qint64 id, const ui::LineTarget& target) {
        auto* dialog = forms.form<ui::LineEditor>(lineDialog);
        return dialog && dialog->edit(mode, goods, id, target);
    };
    hooks.picker = [&forms, pickerName, open = hooks.lineDialog, newGoods = names.newGoods](const ui::LineTarget& target) {
        auto* picker = forms.form<ui::GoodsPicker>(pickerName);
        if (!picker) return 0;
        picker->setLineDialog(open);
        if (newGoods) picker->setNewGoods([&forms] { return openNewGoodsForPurchase(forms); });
        return picker->pick(target);
    };
    if (names.excelImport) {
        const QString importName = QString::fromLatin1(names.excelImport);
        hooks.excelImport = [&forms, importName](const ui::LineTarget& target) {
            auto* dialog = forms.form<ui::LineImport>(importName);
            return dialog ? dialog->importInto(target) : 0;
        };
    }
    if (names.newGoods) hooks.newGoods = [&forms] { return openNewGoodsForPurchase(forms); };
}

} // namespace tarv::masterdata
