/*
 * Maps the side of a document kind to what the windows need of its party: caption texts, the
 * session field for the chosen number, the default party and a chooser panel. Texts and defaults
 * come back empty for a side without a party, while the session field and the chooser fall back to
 * the supplier's.
 */
#include "ui/document/party.h"

#include "foundation/services/defaults.h"
#include "foundation/services/session.h"
#include "ui/listkit/partnerchooser.h"

namespace tarv::ui {

using foundation::PartySide;

const PartyTexts& partyTexts(PartySide side)
{
    // Function statics live until the program ends, so callers may keep the returned reference and
    // its text pointers.
    static const PartyTexts supplier{"供货商：", "供货商名称：", "供货商：", "全部供货商", "当前供货商",
                                     "查询全部供货商", "只显示当前供货商的商品信息", "供货商", 2};
    static const PartyTexts customer{"客户：", "客户名称：", "客户：", "全部客户", "当前客户",
                                     "查询全部客户", "只显示当前客户的商品信息", "客户", 3};
    static const PartyTexts none{"", "", "", "", "", "", "", "", 0};
    switch (side) {
    case PartySide::Supplier: return supplier;
    case PartySide::Customer: return customer;
    case PartySide::None: break;
    }
    return none;
}

QString& chosenPartyNo(foundation::Session& s, PartySide side)
{
    // The result refers into the session, so assigning to it changes the session itself.
    return side == PartySide::Customer ? s.formCustomerNo : s.formSupplierNo;
}

QString defaultPartyNo(foundation::Db& db, PartySide side)
{
    switch (side) {
    case PartySide::Supplier: return foundation::getDefaultSupplierNo(db);
    case PartySide::Customer: return foundation::getDefaultCustomerNo(db);
    case PartySide::None: break;
    }
    return {};
}

QString defaultPartyName(foundation::Db& db, PartySide side)
{
    switch (side) {
    case PartySide::Supplier: return foundation::getDefaultSupplierName(db);
    case PartySide::Customer: return foundation::getDefaultCustomerName(db);
    case PartySide::None: break;
    }
    return {};
}

PartnerChooser* newPartyChooser(foundation::Db& db, PartySide side, QWidget* parent)
{
    return new PartnerChooser(db, side == PartySide::Customer ? PartnerChooser::Kind::Customer : PartnerChooser::Kind::Supplier, parent);
}

} // namespace tarv::ui
