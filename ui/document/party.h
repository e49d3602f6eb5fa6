#pragma once
// The party of a document kind as its window, pending tab, picker and line dialog show and read
// it: the supplier of a purchase, the customer of a sale, nobody for a stock document.

#include "foundation/documents/kinds.h"

#include <QString>

namespace tarv::foundation {
class Db;
struct Session;
} // namespace tarv::foundation

class QWidget;

namespace tarv::ui {

class PartnerChooser;

struct PartyTexts {
    const char* box;         // the window's party box: "供货商："
    const char* listCaption; // the pending tab's party search: "供货商名称："
    const char* lineLabel;   // beside the selected pending document's lines: "供货商："
    const char* all;         // "全部供货商"
    const char* current;     // "当前供货商"
    const char* searchAll;   // "查询全部供货商"
    const char* goodsFilter; // the picker's filter: "只显示当前供货商的商品信息"
    const char* noun;        // in the print refusal: "供货商"
    int editorRight;         // the qtcz right that opens the party's add and modify dialogs
};

// Empty texts for PartySide::None.
const PartyTexts& partyTexts(foundation::PartySide side);

// The hand-over value that holds the chosen party's number: formSupplierNo or formCustomerNo.
QString& chosenPartyNo(foundation::Session& s, foundation::PartySide side);
// The party a new document starts with; empty for PartySide::None.
QString defaultPartyNo(foundation::Db& db, foundation::PartySide side);
QString defaultPartyName(foundation::Db& db, foundation::PartySide side);
// The supplier or customer panel of the side (a supplier one, never opened, for PartySide::None).
PartnerChooser* newPartyChooser(foundation::Db& db, foundation::PartySide side, QWidget* parent);

} // namespace tarv::ui
