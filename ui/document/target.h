#pragma once
// Where the picker and the line dialog of a document kind put the lines: the new document of
// the window's first tab (its entry, which owns the number) or the pending document selected in
// its second tab. The warehouse and party are those the stock figures and histories read.

#include "foundation/documents/entry.h"

#include <functional>

namespace tarv::ui {

struct LineTarget {
    const foundation::DocumentKind* kind = nullptr;
    foundation::DocumentEntry* entry = nullptr; // the new document; nullptr for a pending one
    QString pendingNumber{};                    // the pending document's number
    QString warehouse{};
    QString party{};
    // A split's or bundle's header goods, which its part lists leave out; empty: none.
    QString headerGoods{};

    bool isPending() const { return entry == nullptr; }
    QString number() const { return entry ? entry->number() : pendingNumber; }
};

// What a line dialog edits (formMode): a new line of the document (cgjh_new), one of its lines
// (cgjh), a new staging row of the picker (cgjh_add), a staging row (cgjh_modi), a line of a
// pending document (cgjh_modish).
enum class LineMode { NewLine, ModifyLine, AddStaged, ModifyStaged, ModifyPending };

// What a kind's line dialog is to the window and the picker, whatever its fields.
class LineEditor {
public:
    virtual ~LineEditor() = default;
    // Loads the fields for the mode and runs the dialog modally; true when it wrote.
    virtual bool edit(LineMode mode, const QString& goods, qint64 id, const LineTarget& target) = 0;
};

// Opens the kind's line dialog for a goods; `id` is the line or staging row to modify (0 for the
// add modes). True when the dialog wrote.
using LineDialogOpener = std::function<bool(LineMode mode, const QString& goods, qint64 id, const LineTarget& target)>;
// Opens the new-goods dialog; the number of the goods it saved, or empty.
using NewGoodsOpener = std::function<QString()>;

} // namespace tarv::ui
