/*
 * Gives the member tests a known starting state and quick ways to insert rows. SetUp builds on the
 * shop fixture and then changes the session s, whose settings the tests pass on to the member
 * functions. The builders write to the tables directly instead of going through registration, so a
 * test gets exactly the values it names. MemberFormsFixture adds the form registry on top and
 * drops it before the rest is torn down.
 */
#include "tests/members/members_fixture.h"

#include "foundation/services/serials.h"
#include "masterdata/masterdata.h"
#include "members/members.h"
#include "shell/formregistry.h"
#include "members/sms_send.h"

#include <QSettings>

namespace tarv::test {

using namespace foundation;

void MembersFixture::SetUp()
{
    // Has to run first, as the lines below use its database and session.
    ShopFixture::SetUp();
    s.clock.fixed = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    execSql(db(), QStringLiteral("DELETE FROM qvd_xjyh"));
    s.pointsRule = QStringLiteral("0");
    s.amountPerPoint = QStringLiteral("30");
    s.smsOnMemberEvents = QStringLiteral("0");
}

// Class, birthday, join date and status 1 are fixed, and points and consumption start at 0; tests
// change them by SQL. The name is 会员 followed by the card number.
QString MembersFixture::addMember(const QString& cardNo, const QString& scheme, double balance, const QString& mobile)
{
    const QString sn = getNextSerial(db(), QStringLiteral("qvd_hyxx"), QStringLiteral("hy_sn"));
    execSql(db(),
            QStringLiteral("INSERT INTO qvd_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hl_sn, hh_sn, hy_jf, hy_zjf, hy_zhje, hy_zje, hy_ye, hy_status,"
                           " hy_sj, hy_qx, hy_mobile, hy_sr, hy_jrrq, hy_fsn) VALUES (?, ?, ?, '', '100001', ?, 0, 0, ?, 0, 0, 1, 0, 0, ?,"
                           " '1990-05-20', '2026-01-01', '')"),
            {sn, cardNo, QStringLiteral("会员") + cardNo, scheme, balance, mobile});
    return sn;
}

// The factor goes into the first of the three value columns; the other two stay 0.
void MembersFixture::addScheme(const QString& sn, int kind, double factor)
{
    execSql(db(), QStringLiteral("INSERT INTO qvd_hyyh (hh_sn, hh_name, hh_zl, hh_yh1, hh_yh2, hh_yh3) VALUES (?, ?, ?, ?, 0, 0)"),
            {sn, QStringLiteral("方案") + sn, kind, factor});
}

void MembersFixture::addGiftRule(double amount, int mode, double gift, double installment, const QString& note)
{
    // The bound values follow the column order, which differs from the order of the parameters:
    // installment comes before amount.
    execSql(db(), QStringLiteral("INSERT INTO qvd_hyczzs (hs_sn, hs_zsfs, hs_txt, hs_myje, hs_czje, hs_zsje, hs_note) VALUES (?, ?, '', ?, ?, ?, ?)"),
            {getNextSerial(db(), QStringLiteral("qvd_hyczzs"), QStringLiteral("hs_sn")), mode, installment, amount, gift, note});
}

int MembersFixture::count(const QString& table, const QString& where, const SqlParams& params)
{
    // The table and condition become part of the SQL text, while question marks in the condition
    // are filled from params.
    return scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), params).toInt();
}

// Text that is not a number, and an empty result, give 0, so an expected 0 does not prove that the
// row exists.
double MembersFixture::number(const QString& sql, const SqlParams& params)
{
    return scalar(sql, params).toDouble();
}

// Call it after SetUp, which switches the messages off.
void MembersFixture::smsOn()
{
    s.smsOnMemberEvents = QStringLiteral("1");
    s.smsUser = QStringLiteral("shop");
    s.smsPassword = QStringLiteral("pw");
    s.smsSignature = QStringLiteral("小店");
    s.smsTopUpTemplate = QStringLiteral("{HYNAME}充值{czje}，余额{CzKje}，积分{bcjf}/{zjf}");
}

} // namespace tarv::test

namespace tarv::test {

void MembersFixture::gatewayAt(int port)
{
    QSettings ini(members::smsGatewayFile(db()), QSettings::IniFormat);
    ini.setValue(QStringLiteral("gateway/host"), QStringLiteral("127.0.0.1"));
    ini.setValue(QStringLiteral("gateway/port"), port);
    // Writes the file at once, so that a reader opening it next sees the port.
    ini.sync();
}

} // namespace tarv::test

namespace tarv::test {

// Defined here because the header only declares FormRegistry, and unique_ptr needs the full type
// to destroy it.
MemberFormsFixture::MemberFormsFixture() = default;
MemberFormsFixture::~MemberFormsFixture() = default;

void MemberFormsFixture::SetUp()
{
    MembersFixture::SetUp();
    masterdata::registerMasterdataForms();
    members::registerMemberForms();
    forms = std::make_unique<shell::FormRegistry>(*dm, s, nullptr);
}

void MemberFormsFixture::TearDown()
{
    // The registry was built over *dm and s, so it goes before the base tears down.
    forms.reset();
    MembersFixture::TearDown();
}

} // namespace tarv::test
