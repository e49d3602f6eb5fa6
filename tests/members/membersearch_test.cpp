// A member registered or imported with punctuation in its card, name or phone is found by typing
// that value as the member list shows it, in every box that looks members up.
#include "tests/members/members_fixture.h"

#include "members/dhzp.h"
#include "members/hygl.h"
#include "members/hygl_account.h"
#include "members/hygl_import.h"
#include "members/sms.h"
#include "members/topups.h"
#include "shell/formregistry.h"
#include "tests/support/named.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tarv::test {
namespace {

using namespace members;

// Key by key, as a keyboard or an input method delivers each character, full-width ones too.
void typeInto(QWidget* box, const QString& text)
{
    // The character travels as the event's text with no key code, so no keyboard layout is
    // involved. Calling setText would skip the key handling and would not emit textEdited, and a
    // box that filters while typing could go untested.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Reads what the grid holds after a search, not the database, so the form's own query and filling
// are tested as well.
QStringList cards(const ui::Grid& g)
{
    QStringList out;
    for (int r = 0; r < g.rowCount(); ++r) out << g.row(r).text(QStringLiteral("hy_bh"));
    return out;
}

// Wraps each search box in a helper with the same signature, typed text in and found cards out, so
// that one parameterised test can run them all. The helpers are public because the table of cases
// takes their addresses from outside the class.
class MemberSearchTest : public MemberFormsFixture {
protected:
    void SetUp() override
    {
        MemberFormsFixture::SetUp();
        // One member registered and one imported, each with a top-up and a till receipt today.
        const RegistrationOutcome r = registerMember(db(), s,
                                                     {.cardNo = QStringLiteral("VIP-001"), .name = QStringLiteral("Anne-Marie"),
                                                      .schemeNo = QStringLiteral("100001"), .classNo = QStringLiteral("100001"),
                                                      .autoUpgrade = false, .birthday = QStringLiteral("1990-01-01"),
                                                      .joinDate = QStringLiteral("2026-12-01"), .sex = QStringLiteral("女"),
                                                      .mobile = QStringLiteral("+86-13800000001"), .tele = QStringLiteral("010-12345678")});
        // A fatal failure in SetUp makes googletest skip the test body, so no search runs on
        // half-prepared data.
        ASSERT_TRUE(r.ok()) << r.refusal.toStdString();
        registered = r.memberNo;
        // The map ties each field to its position in the imported row. With autoNumber off the
        // card number comes from the row itself.
        MemberImporter importer(db(), s, {.classNo = QStringLiteral("100001"), .schemeNo = QStringLiteral("100001"), .autoNumber = false},
                                {{QStringLiteral("hy_bh"), 0}, {QStringLiteral("hy_name"), 1}, {QStringLiteral("hy_mobile"), 2},
                                 {QStringLiteral("hy_tele"), 3}});
        // The spaces around the card and the straight apostrophe are deliberate: the import has to
        // store VIP-002 and O‘Hara, as registration would.
        importer({QStringLiteral(" VIP-002 "), QStringLiteral("O'Hara"), QStringLiteral("+86-13800000002"), QStringLiteral("(021)87654321")});
        // Finding the row by the trimmed card also proves that the import took place; otherwise
        // the assertion stops here.
        imported = scalar(QStringLiteral("SELECT hy_sn FROM qvd_hyxx WHERE hy_bh='VIP-002'"));
        ASSERT_FALSE(imported.isEmpty());
        int n = 0;
        for (const QString& m : {registered, imported}) {
            // Keeps the document numbers apart: the registered member gets the ones ending in 1,
            // the imported member those ending in 2.
            ++n;
            // The kind bound to xf_zt is what makes this row a top-up.
            execSql(db(), QStringLiteral("INSERT INTO qvd_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_yhje, xf_zt) VALUES (?, ?, '2026-12-15 09:00:00', 10, 0, ?)"),
                    {QStringLiteral("XF2612150000%1").arg(n), m, QString::fromUtf8(topUpKind)});
            execSql(db(), QStringLiteral("INSERT INTO qvd_posxsd (gl_djh, hy_sn, pos_xsrq, pos_yfje, pos_sfje) VALUES (?, ?, '2026-12-15 09:00:00', 5, 5)"),
                    {QStringLiteral("XS2612150000%1").arg(n), m});
        }
        // The registered member is the giver in transferPicker and gets a stored value for it.
        execSql(db(), QStringLiteral("UPDATE qvd_hyxx SET hy_zhje=10 WHERE hy_sn=?"), {registered});
        execSql(db(), QStringLiteral("INSERT INTO qvd_smscs (sms_sign, sms_user, sms_pwd) VALUES ('小店', 'shop', 'pw')"));
    }

public:
    // Each runs one search box as the user does and gives the cards it finds.
    TF_Hygl& memberList()
    {
        auto* list = forms->form<TF_Hygl>(QStringLiteral("TF_Hygl"));
        list->show();
        return *list;
    }

    // The member, consumption or top-up tab of the member list, searched by its own button.
    QStringList listTab(int page, const QString& typed)
    {
        TF_Hygl& list = memberList();
        // Box, button and grid of a tab stand in one row, indexed by the page number, so a search
        // cannot be read from another tab's grid.
        const struct {
            ui::KeyBox* box;
            QPushButton* search;
            ui::Grid* grid;
        } tabs[] = {{list.tKey, list.btnSearch2, list.cxGrid1View},
                    {list.tKey2, list.btnSearch3, list.cxGrid21View},
                    {list.tKey3, list.btnSearch4, list.cxGrid3View}};
        // The tab is brought to the front before typing, as a user would have to do.
        list.cxPage->setCurrentIndex(page);
        typeInto(tabs[page].box, typed);
        tabs[page].search->click();
        return cards(*tabs[page].grid);
    }
    QStringList members(const QString& typed) { return listTab(0, typed); }
    QStringList consumption(const QString& typed) { return listTab(1, typed); }
    QStringList topUps(const QString& typed) { return listTab(2, typed); }
    QStringList giftExchange(const QString& typed)
    {
        auto* d = forms->form<TF_Dhzp>(QStringLiteral("TF_Dhzp"));
        d->show();
        typeInto(d->thybh, typed);
        // This box looks the member up on Return and shows a single member instead of a list.
        QTest::keyClick(d->thybh, Qt::Key_Return);
        const QString card = d->hy_bh->text();
        d->hide();
        // An empty card field means nothing was found. It becomes an empty list, not a list with
        // one empty card.
        return card.isEmpty() ? QStringList{} : QStringList{card};
    }
    QStringList smsPicker(const QString& typed)
    {
        auto* w = forms->form<TF_Sms>(QStringLiteral("TF_Sms"));
        w->show();
        // Opens the picker, whose box filters on each key; there is no search button to press
        // before the grid is read.
        w->btnAddOldClick();
        typeInto(w->tkey, typed);
        const QStringList found = cards(*w->cxGridGhsView);
        w->hide();
        return found;
    }
    // The registered member gives; the picker of the receiving member is filtered as typed.
    QStringList transferPicker(const QString& typed)
    {
        TF_Hygl& list = memberList();
        // Makes the giver the current row before the transfer is started.
        list.cxGrid1View->locate(QStringLiteral("hy_sn"), registered);
        QStringList found;
        // Must be set before the click below, because the dialogs open during it. The handler runs
        // once for each dialog and fills found by reference.
        dialogs.drive([&](QDialog& d) {
            d.show();
            if (qobject_cast<TF_Hygl_Zz*>(&d)) {
                // Confirms the first dialog with its password left empty, which leads on to the
                // picker.
                QTest::keyClick(&d, Qt::Key_F5); // no password
            } else if (auto* zz2 = qobject_cast<TF_Hygl_Zz2*>(&d)) {
                // The picker is filtered and read but never confirmed, so no money moves and its
                // result stays that of a cancelled dialog.
                typeInto(zz2->tbh, typed);
                found = cards(*zz2->cxGridHy);
            }
            d.hide();
            return d.result();
        });
        list.btnRHyzzClick();
        return found;
    }

    // The members' serials (hy_sn), not their card numbers.
    QString registered, imported;
};

// One search: the helper to run, the text to type and the single card expected. The name becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
struct SearchCase {
    const char* name;
    QStringList (MemberSearchTest::*search)(const QString&);
    const char* typed;
    const char* card;
};
// Without a printer of its own, googletest shows such a struct as raw bytes in its messages.
TARV_PRINTS_AS_NAME(SearchCase)

class MemberSearch : public MemberSearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(MemberSearch, FindsTheMemberByWhatTheListShows)
{
    const SearchCase& c = GetParam();
    // The list must hold exactly one card. Both members share the beginnings VIP-00 and
    // +86-1380000000, so a search that cut the text at its punctuation could find both. The typed
    // text is UTF-8 because of the ‘ in some cases.
    EXPECT_EQ((this->*c.search)(QString::fromUtf8(c.typed)), QStringList{QString::fromLatin1(c.card)});
}

// The imported name is shown, and so typed, as registration would have stored it.
INSTANTIATE_TEST_SUITE_P(
    Members, MemberSearch,
    ::testing::Values(SearchCase{"list_registered_card", &MemberSearchTest::members, "VIP-001", "VIP-001"},
                      SearchCase{"list_registered_phone", &MemberSearchTest::members, "010-12345678", "VIP-001"},
                      SearchCase{"list_registered_name", &MemberSearchTest::members, "Anne-Marie", "VIP-001"},
                      SearchCase{"list_imported_card", &MemberSearchTest::members, "VIP-002", "VIP-002"},
                      SearchCase{"list_imported_mobile", &MemberSearchTest::members, "+86-13800000002", "VIP-002"},
                      SearchCase{"list_imported_name", &MemberSearchTest::members, "O‘Hara", "VIP-002"},
                      SearchCase{"consumption_registered_card", &MemberSearchTest::consumption, "VIP-001", "VIP-001"},
                      SearchCase{"consumption_imported_name", &MemberSearchTest::consumption, "O‘Hara", "VIP-002"},
                      SearchCase{"topups_registered_name", &MemberSearchTest::topUps, "Anne-Marie", "VIP-001"},
                      SearchCase{"topups_imported_card", &MemberSearchTest::topUps, "VIP-002", "VIP-002"},
                      SearchCase{"gift_registered_card", &MemberSearchTest::giftExchange, "VIP-001", "VIP-001"},
                      SearchCase{"gift_registered_phone", &MemberSearchTest::giftExchange, "010-12345678", "VIP-001"},
                      SearchCase{"gift_imported_card", &MemberSearchTest::giftExchange, "VIP-002", "VIP-002"},
                      SearchCase{"gift_imported_phone", &MemberSearchTest::giftExchange, "(021)87654321", "VIP-002"},
                      SearchCase{"gift_imported_mobile", &MemberSearchTest::giftExchange, "+86-13800000002", "VIP-002"},
                      SearchCase{"sms_registered_mobile", &MemberSearchTest::smsPicker, "+86-13800000001", "VIP-001"},
                      SearchCase{"sms_registered_name", &MemberSearchTest::smsPicker, "Anne-Marie", "VIP-001"},
                      SearchCase{"sms_imported_card", &MemberSearchTest::smsPicker, "VIP-002", "VIP-002"},
                      SearchCase{"sms_imported_name", &MemberSearchTest::smsPicker, "O‘Hara", "VIP-002"},
                      SearchCase{"transfer_imported_card", &MemberSearchTest::transferPicker, "VIP-002", "VIP-002"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemberSearchTest, TheImportStoresTheTextsAsRegistrationDoes)
{
    // Shows the changes made on import: the spaces round the card are gone and the apostrophe is
    // now ‘, while plus, hyphens and brackets stay. Joining with || gives NULL if one column is
    // NULL, so a lost field fails the comparison as well.
    EXPECT_EQ(scalar(QStringLiteral("SELECT hy_bh||'|'||hy_name||'|'||hy_mobile||'|'||hy_tele FROM qvd_hyxx WHERE hy_sn=?"), {imported}),
              QStringLiteral("VIP-002|O‘Hara|+86-13800000002|(021)87654321"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT hy_bh||'|'||hy_name||'|'||hy_mobile||'|'||hy_tele FROM qvd_hyxx WHERE hy_sn=?"), {registered}),
              QStringLiteral("VIP-001|Anne-Marie|+86-13800000001|010-12345678"));
}

} // namespace
} // namespace tarv::test
