#pragma once
// The line dialog, goods picker and Excel import a document window opens, by their form names.

#include "ui/document/documentwindow.h"

namespace tarv::shell {
class FormRegistry;
}

namespace tarv::masterdata {

// The picker offers new goods (the new-goods dialog of the purchase windows) where `newGoods` is set.
struct DocumentLineForms {
    const char* lineDialog;
    const char* picker;
    const char* excelImport = nullptr;
    bool newGoods = false;
    // The gift picker and the line dialog of gift lines, which also opens for a gift line the
    // window modifies.
    const char* giftPicker = nullptr;
    const char* giftLineDialog = nullptr;
};
void addLineHooks(ui::DocumentWindowHooks& hooks, shell::FormRegistry& forms, const DocumentLineForms& names);

} // namespace tarv::masterdata
