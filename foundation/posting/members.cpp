#include "foundation/posting/members.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "foundation/services/datediff.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"

#include <cmath>

namespace tarv::foundation {

namespace {

QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Points and whole amounts are cut towards zero; rounding to the stored six places first keeps
// 0.3 / 0.1 from coming out as 2.
double whole(double x)
{
    return std::trunc(roundTo(x, 6));
}

// A setting that holds a number; empty reads as 0.
double settingNumber(const QString& text)
{
    return text.toDouble();
}

// Flags the member posting tests by their exact text: only "0" and "False" are off.
bool notZeroOrFalse(const QString& flag)
{
    return flag != QLatin1String("0") && flag != QLatin1String("False");
}

double numberOf(Db& db, const QString& sql, const SqlParams& params)
{
    return getScalar(db, sql, params).toDouble();
}

// The class whose points range holds `points`; empty when none does.
QString classHolding(Db& db, double points)
{
    return getScalar(db, QStringLiteral("SELECT hl_sn FROM qvd_hyfl WHERE hl_jfxx<=? AND hl_jfsx>=? ORDER BY id LIMIT 1"),
                     {points, points});
}

struct Receipt {
    double paidFromCard = 0; // C
    double due = 0;          // Y
    double cardOffer = 0;    // J as booked
    double points = 0;       // B as booked
    QString time;
};

Receipt readReceipt(Db& db, const QString& number)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT pos_czk, pos_yfje, pos_xsrq, pos_jfye, pos_bcjf FROM qvd_posxsd "
                                              "WHERE gl_djh=? ORDER BY id LIMIT 1"),
                           {number});
    Receipt r;
    if (!rs.next()) return r;
    r.paidFromCard = rs.number(QStringLiteral("pos_czk"));
    r.due = rs.number(QStringLiteral("pos_yfje"));
    r.time = rs.text(QStringLiteral("pos_xsrq"));
    r.cardOffer = rs.number(QStringLiteral("pos_jfye"));
    r.points = rs.number(QStringLiteral("pos_bcjf"));
    return r;
}

struct Member {
    double points = 0;      // P, whole
    double totalPoints = 0; // Z, whole
    double carried = 0;     // hy_ye
    QString autoUpgrade, level, birthday, cardType;
};

Member readMember(Db& db, const QString& memberNo)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT hy_jf, hy_zjf, hy_ye, hy_sj, hl_sn, hy_sr, hh_sn FROM qvd_hyxx "
                                              "WHERE hy_sn=? ORDER BY id LIMIT 1"),
                           {memberNo});
    Member m;
    if (!rs.next()) return m;
    m.points = whole(rs.number(QStringLiteral("hy_jf")));
    m.totalPoints = whole(rs.number(QStringLiteral("hy_zjf")));
    m.carried = rs.number(QStringLiteral("hy_ye"));
    m.autoUpgrade = rs.text(QStringLiteral("hy_sj"));
    m.level = rs.text(QStringLiteral("hl_sn"));
    m.birthday = rs.text(QStringLiteral("hy_sr"));
    m.cardType = rs.text(QStringLiteral("hh_sn"));
    return m;
}

// One of the two gifts a till sale releases: the first sale of the member in a new month
// (mode 2) or on a new day (mode 4) takes one instalment of every top-up that is due.
struct ConsumptionGift {
    int mode;
    const char* interval; // datediff interval of the period
    int periodLength;     // characters of a date text that name the period
    const char* note;
    const char* status;
};

const ConsumptionGift monthlyConsumptionGift{2, "m", 7, "该单据充值按月消费赠送，本次消费赠送：1个月", "本月消费到账"};
const ConsumptionGift dailyConsumptionGift{4, "d", 10, "该单据充值按天消费赠送，本次消费赠送：1天", "今天消费到账"};

// Every due top-up row of the member gives its own instalment, and the stored value rises by all
// of them together.
void releaseConsumptionGift(Db& db, const Session& s, const ConsumptionGift& g, const QString& number,
                            const QString& memberNo, const QString& today)
{
    const QString due = QStringLiteral(" hy_sn=? AND hs_zsfs=? AND hs_myje>0 AND hs_zsje>=hs_myje AND datediff(?, xf_zsrq, ?)>=1");
    const SqlParams dueParams{memberNo, g.mode, QString::fromLatin1(g.interval), today};
    const double released = roundTo(numberOf(db, QStringLiteral("SELECT sum(hs_myje) FROM qvd_hyxf WHERE") + due, dueParams), 6);
    if (released <= 0) return;

    SqlParams insertParams{number, today, s.operatorName, QString::fromUtf8(g.note), number + QString::fromUtf8(g.status),
                           today, -g.mode};
    insertParams += dueParams;
    execSql(db,
            QStringLiteral("INSERT INTO qvd_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_yhje, xf_djq, xf_czk, xf_xj, xf_xyk, xf_wxje, "
                           "xf_zfbje, xf_zlje, a_name, xf_note, xf_zt, xf_zsrq, hs_zsfs, hs_myje, hs_zsje) "
                           "SELECT ?, hy_sn, ?, hs_myje, 0, 0, 0, 0, 0, 0, 0, 0, ?, coalesce(gl_djh, '')||?, ?, ?, ?, 0, 0 "
                           "FROM qvd_hyxf WHERE")
                + due + QStringLiteral(" ORDER BY id"),
            insertParams);
    execSql(db, QStringLiteral("UPDATE qvd_hyxf SET xf_zsrq=?, hs_zsje=tarv_round(hs_zsje-hs_myje, 6) WHERE") + due,
            SqlParams{today} + dueParams);
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_zhje=tarv_round(coalesce(hy_zhje, 0)+?, 6) WHERE hy_sn=?"),
            {released, memberNo});
    execSql(db, QStringLiteral("UPDATE qvd_posxsd SET pos_zftype='1' WHERE gl_djh=?"), {number});
}

// Cancelling the member's only till receipt of the period gives its consumption gift back; within
// the current period the top-ups it drew on may be drawn on again.
void giveBackConsumptionGift(Db& db, const ConsumptionGift& g, const QString& memberNo, const QString& saleTime,
                             const QDate& today)
{
    const int len = g.periodLength;
    const QString period = saleTime.left(len);
    const SqlParams releaseParams{memberNo, -g.mode, len, period};
    const QString releases = QStringLiteral(" FROM qvd_hyxf WHERE hy_sn=? AND hs_zsfs=? AND substr(xf_zsrq, 1, ?)=?");
    if (getScalar(db, QStringLiteral("SELECT count(*)") + releases, releaseParams).toInt() == 0) return;
    const int receipts = getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_posxsd WHERE hy_sn=? AND substr(pos_xsrq, 1, ?)=?"),
                                   {memberNo, len, period})
                             .toInt();
    if (receipts != 1) return;

    if (period == dateText(today).left(len)) {
        // A top-up made during the period was not drawn on: it was written in the period itself.
        const QDate back = len == 7 ? today.addMonths(-1) : today.addDays(-1);
        execSql(db,
                QStringLiteral("UPDATE qvd_hyxf SET xf_zsrq=?, hs_zsje=tarv_round(hs_zsje+hs_myje, 6) "
                               "WHERE hy_sn=? AND hs_zsfs=? AND substr(xf_zsrq, 1, ?)=? AND substr(xf_rq, 1, ?)<?"),
                {dateText(back), memberNo, g.mode, len, period, len, period});
    }
    const double released = numberOf(db, QStringLiteral("SELECT sum(xf_je)") + releases, releaseParams);
    execSql(db, QStringLiteral("DELETE") + releases, releaseParams);
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_zhje=tarv_round(coalesce(hy_zhje, 0)-?, 6) WHERE hy_sn=?"),
            {released, memberNo});
}

void setLevel(Db& db, const QString& memberNo, const QString& level)
{
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hl_sn=? WHERE hy_sn=?"), {level, memberNo});
}

// What a cancel takes back is what the receipt recorded; the class follows the total points.
void reverseReceipt(Db& db, const Session& s, const Receipt& r, const QString& memberNo, MemberPostingMode mode,
                    const QDate& today)
{
    const double b = whole(r.points);
    execSql(db,
            QStringLiteral("UPDATE qvd_hyxx SET hy_zjf=tarv_round(coalesce(hy_zjf, 0)-?, 6), hy_jf=tarv_round(coalesce(hy_jf, 0)-?, 6), "
                           "hy_zje=tarv_round(coalesce(hy_zje, 0)-?, 6), hy_cs=coalesce(hy_cs, 0)+?, "
                           "hy_zhje=tarv_round(coalesce(hy_zhje, 0)+?, 6) WHERE hy_sn=?"),
            {b, b, r.due, mode == MemberPostingMode::unXS ? -1 : 1, r.paidFromCard - r.cardOffer, memberNo});
    if (mode == MemberPostingMode::unXS) {
        giveBackConsumptionGift(db, monthlyConsumptionGift, memberNo, r.time, today);
        giveBackConsumptionGift(db, dailyConsumptionGift, memberNo, r.time, today);
    }
    const Member m = readMember(db, memberNo);
    if (m.totalPoints != 0) setLevel(db, memberNo, getLevelForPoints(db, m.totalPoints));
    updateMemberAmountRemainder(db, s, memberNo);
}

bool birthdayApplies(const Session& s, const QString& birthday, const QString& saleDate)
{
    // The birthday of the sale's year, compared as date texts.
    const QString thisYear = saleDate.left(4) + birthday.mid(4, 6);
    if (s.birthdayPointsMode == QLatin1String("0")) return thisYear == saleDate;
    if (s.birthdayPointsMode != QLatin1String("1")) return false;
    const QDate d = dateOfText(saleDate);
    if (!d.isValid()) return false;
    const int days = static_cast<int>(settingNumber(s.birthdayPointsDays));
    return dateText(d.addDays(-days)) <= thisYear && thisYear <= dateText(d.addDays(days));
}

// The card pays for a sale only what it holds: the guarded statement matches no row otherwise,
// whatever another program took off the card since it was read.
bool chargeCard(Db& db, const QString& memberNo, double amount)
{
    return execSql(db,
                   QStringLiteral("UPDATE qvd_hyxx SET hy_zhje=tarv_round(coalesce(hy_zhje, 0)-?, 6) "
                                  "WHERE hy_sn=? AND coalesce(hy_zhje, 0)>=?"),
                   {amount, memberNo, amount - 0.0000005})
           == 1;
}

void bookReceipt(Db& db, const Session& s, const Receipt& r, const QString& number, const QString& memberNo,
                 MemberPostingMode mode)
{
    const bool isReturn = mode == MemberPostingMode::XT;
    const double sign = isReturn ? -1 : 1;
    const QString saleDate = r.time.left(10);
    Member m = readMember(db, memberNo);

    // Goods that earn a fixed number of points per piece take no part in the points by amount.
    RowSet special = openSelect(db, QStringLiteral("SELECT coalesce(sum(l.pos_sl*g.g_tsjf), 0) AS pts, coalesce(sum(l.pos_zje), 0) AS amt "
                                                   "FROM qvd_posxssp l JOIN qvd_goods g ON g.g_sn=l.g_sn "
                                                   "WHERE l.gl_djh=? AND coalesce(g.g_tssp, 0)<>0"),
                                {number});
    special.next();
    const double piecePoints = sign * whole(special.number(QStringLiteral("pts")));
    double v = sign * r.due - sign * special.number(QStringLiteral("amt"));
    special.close();

    double e = 0;
    bool birthday = false;
    const double perPoint = settingNumber(s.amountPerPoint);
    if (perPoint != 0) {
        if (s.pointsRule == QLatin1String("0")) v -= std::fabs(r.paidFromCard); // points were earned at the top-up
        double earning = 0;
        if (!notZeroOrFalse(s.specialPriceGoodsEarnPoints)) {
            RowSet plain = openSelect(db, QStringLiteral("SELECT count(*) AS n, coalesce(sum(l.pos_zje), 0) AS amt "
                                                         "FROM qvd_posxssp l JOIN qvd_goods g ON g.g_sn=l.g_sn "
                                                         "WHERE l.gl_djh=? AND coalesce(g.g_tjsp, 0)=0 AND coalesce(g.g_tssp, 0)=0"),
                                      {number});
            plain.next();
            if (plain.integer(QStringLiteral("n")) == 0) v = 0;
            else earning = sign * plain.number(QStringLiteral("amt"));
        }
        const double carried = isOn(s.carryPointsRemainder) ? m.carried : 0;
        if (earning < v && earning != 0) v = earning;
        v = isReturn ? whole(v) : whole(v + carried);
        // Nothing left to earn by amount still books the purchase, its pieces' points included,
        // so that a cancel or a return takes back exactly what was booked.
        e = whole(v / perPoint);
        if (settingNumber(s.birthdayPointsMultiplier) != 0 && birthdayApplies(s, m.birthday, saleDate)) {
            birthday = true;
            e *= settingNumber(s.birthdayPointsMultiplier);
        }
    }

    double offer = 0;
    RowSet card = openSelect(db, QStringLiteral("SELECT hh_yh2, hh_yh3 FROM qvd_hyyh WHERE hh_sn=? ORDER BY id LIMIT 1"), {m.cardType});
    if (card.next()) {
        const double step = card.number(QStringLiteral("hh_yh2"));
        const double cash = card.number(QStringLiteral("hh_yh3"));
        if (step != 0 && cash != 0) offer = whole(whole(v / step) * cash);
    }
    card.close();

    if (settingNumber(s.pointsMultiplier) != 0 && !birthday && s.multiPointsFrom <= saleDate && saleDate <= s.multiPointsTo)
        e *= settingNumber(s.pointsMultiplier);
    e = whole(e) + piecePoints;
    m.points += sign * e;
    m.totalPoints += sign * e;

    QString level = m.level;
    if (notZeroOrFalse(m.autoUpgrade)) {
        const QString upgraded = classHolding(db, m.totalPoints);
        if (!upgraded.isEmpty()) level = upgraded;
    }

    execSql(db,
            QStringLiteral("UPDATE qvd_hyxx SET hy_zjf=tarv_round(coalesce(hy_zjf, 0)+?, 6), hy_jf=tarv_round(coalesce(hy_jf, 0)+?, 6), "
                           "hl_sn=?, hy_zje=tarv_round(coalesce(hy_zje, 0)+?, 6), hy_cs=coalesce(hy_cs, 0)+?, "
                           "hy_zhje=tarv_round(coalesce(hy_zhje, 0)+?, 6) WHERE hy_sn=?"),
            {sign * e, sign * e, level, r.due, isReturn ? -1 : 1, isReturn ? -offer : offer, memberNo});
    execSql(db, QStringLiteral("UPDATE qvd_posxsd SET pos_bcjf=?, pos_zjf=?, pos_jfye=? WHERE gl_djh=?"),
            {sign * e, m.points, sign * offer, number});
    updateMemberAmountRemainder(db, s, memberNo);
}

// A gift paid by the calendar at login.
struct CalendarGift {
    int mode;
    const char* interval;
    const char* noteHead;
    const char* noteUnit;
    const char* status;
};

const CalendarGift monthlyGift{1, "m", "该单据充值按月赠送，本次赠送：", "个月", "按月到账"};
const CalendarGift dailyGift{3, "d", "该单据充值按天赠送，本次赠送：", "天", "按天到账"};

// A row is released once, for the largest number of periods k that have passed and that its
// remaining gift covers; its xf_zsrq then becomes today, so periods beyond the gift lapse.
void releaseCalendarGift(Db& db, const Session& s, const CalendarGift& g, const QString& number, const QString& today)
{
    const QString interval = QString::fromLatin1(g.interval);
    const QString due = QStringLiteral(" hs_zsfs=? AND hs_zsje>=tarv_round(?*hs_myje, 6) AND datediff(?, xf_zsrq, ?)>=?");
    auto dueParams = [&](int k) { return SqlParams{g.mode, k, interval, today, k}; };
    const int n = getScalar(db, QStringLiteral("SELECT max(datediff(?, xf_zsrq, ?)) FROM qvd_hyxf WHERE") + due,
                            SqlParams{interval, today} + dueParams(1))
                      .toInt();
    const QString insert =
        QStringLiteral("INSERT INTO qvd_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_yhje, xf_djq, xf_czk, xf_xj, xf_xyk, xf_wxje, "
                       "xf_zfbje, xf_zlje, a_name, xf_note, xf_zt, xf_zsrq, hs_zsfs, hs_myje, hs_zsje) "
                       "SELECT ?, hy_sn, ?, tarv_round(?*hs_myje, 6), 0, 0, 0, 0, 0, 0, 0, 0, ?, coalesce(gl_djh, '')||?||?||?, ?, ?, ?, 0, 0 "
                       "FROM qvd_hyxf WHERE")
        + due + QStringLiteral(" ORDER BY id");
    const QString advance =
        QStringLiteral("UPDATE qvd_hyxf SET xf_zsrq=?, hs_zsje=tarv_round(hs_zsje-tarv_round(?*hs_myje, 6), 6) WHERE") + due;
    for (int k = n; k >= 1; --k) {
        execSql(db, insert,
                SqlParams{number, today, k, s.operatorName, QString::fromUtf8(g.noteHead), k, QString::fromUtf8(g.noteUnit),
                          QString::fromUtf8(g.status), today, -g.mode}
                    + dueParams(k));
        execSql(db, advance, SqlParams{today, k} + dueParams(k));
    }
}

// The periods between a consumption gift's last release and `upTo` passed without a sale: each
// takes its instalment off the gift, which never falls below 0.
void forfeitConsumptionGift(Db& db, const ConsumptionGift& g, const QString& upTo)
{
    const QString interval = QString::fromLatin1(g.interval);
    execSql(db,
            QStringLiteral("UPDATE qvd_hyxf SET hs_zsje=tarv_round(hs_zsje-hs_myje*datediff(?, xf_zsrq, ?), 6), xf_zsrq=? "
                           "WHERE hs_zsfs=? AND hs_zsje>=hs_myje AND datediff(?, xf_zsrq, ?)>=1"),
            {interval, upTo, upTo, g.mode, interval, upTo});
    execSql(db, QStringLiteral("UPDATE qvd_hyxf SET hs_zsje=0 WHERE hs_zsfs=? AND hs_zsje<0"), {g.mode});
}

} // namespace

MemberPostingOutcome postMemberConsumption(Db& db, const Session& s, const QString& number, const QString& memberNo,
                                           MemberPostingMode mode, const QDate& today)
{
    Transaction t(db);
    const Receipt r = readReceipt(db, number);
    if (mode == MemberPostingMode::XS && kindOfNumber(number) == &kinds::sale()) {
        releaseConsumptionGift(db, s, monthlyConsumptionGift, number, memberNo, dateText(today));
        releaseConsumptionGift(db, s, dailyConsumptionGift, number, memberNo, dateText(today));
    }
    // A gift released by this sale may pay for it; the transaction takes the release back with
    // a refused charge.
    if (mode == MemberPostingMode::XS && r.paidFromCard != 0 && !chargeCard(db, memberNo, r.paidFromCard))
        return {QString::fromUtf8(memberCardShortText)};
    if (mode == MemberPostingMode::unXS || mode == MemberPostingMode::unXT) reverseReceipt(db, s, r, memberNo, mode, today);
    else bookReceipt(db, s, r, number, memberNo, mode);
    t.commit();
    return {};
}

void updateMemberAmountRemainder(Db& db, const Session& s, const QString& memberNo)
{
    db.requireTransaction("updateMemberAmountRemainder");
    const double perPoint = settingNumber(s.amountPerPoint);
    if (!isOn(s.carryPointsRemainder) || perPoint == 0) return;
    const double spent = numberOf(db, QStringLiteral("SELECT hy_zje FROM qvd_hyxx WHERE hy_sn=? ORDER BY id LIMIT 1"), {memberNo});
    // fmod keeps the sign of the total, and serves an amount per point with decimals as well.
    const double remainder = roundTo(std::fmod(whole(spent), perPoint), 6);
    execSql(db, QStringLiteral("UPDATE qvd_hyxx SET hy_ye=? WHERE hy_sn=?"), {remainder, memberNo});
}

QString getLevelForPoints(Db& db, double points)
{
    const QString level = classHolding(db, points);
    return level.isEmpty() ? QStringLiteral("100001") : level;
}

QString getLevelAfterPoints(Db& db, const QString& memberNo, qint64 points)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT hl_sn, hy_sj, hy_zjf FROM qvd_hyxx WHERE hy_sn=? ORDER BY id LIMIT 1"), {memberNo});
    if (!rs.next()) return {};
    if (!isOn(rs.text(QStringLiteral("hy_sj")))) return rs.text(QStringLiteral("hl_sn"));
    const double total = rs.number(QStringLiteral("hy_zjf")) + static_cast<double>(points);
    rs.close();
    return classHolding(db, total);
}

QString getNextMemberCardNo(Db& db, const QString& table, const QString& column)
{
    const QString greatest = getScalar(db, QStringLiteral("SELECT max(%2) FROM %1 WHERE %2 GLOB '[0-9][0-9][0-9][0-9][0-9][0-9]'")
                                               .arg(plainName(table), plainName(column)));
    bool ok = false;
    const qint64 n = greatest.toLongLong(&ok);
    const QString next = QString::number(n + 1);
    return !ok || next.size() < 6 ? QStringLiteral("100001") : next;
}

bool releaseMemberTopUpGifts(Db& db, const Session& s, const QDate& today)
{
    try {
        Transaction t(db);
        const QString todayText = dateText(today);
        const QString number = takeNextDocNo(db, QStringLiteral("qvd_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"), todayText);
        if (today.day() >= 10) releaseCalendarGift(db, s, monthlyGift, number, todayText);
        forfeitConsumptionGift(db, monthlyConsumptionGift, dateText(today.addMonths(-1)));
        releaseCalendarGift(db, s, dailyGift, number, todayText);
        forfeitConsumptionGift(db, dailyConsumptionGift, dateText(today.addDays(-1)));
        execSql(db,
                QStringLiteral("UPDATE qvd_hyxx SET hy_zhje=tarv_round(coalesce(hy_zhje, 0)+(SELECT sum(f.xf_je) FROM qvd_hyxf f "
                               "WHERE f.gl_djh=? AND f.hs_zsfs IN (-1, -3) AND f.hy_sn=qvd_hyxx.hy_sn), 6) "
                               "WHERE hy_sn IN (SELECT hy_sn FROM qvd_hyxf WHERE gl_djh=? AND hs_zsfs IN (-1, -3))"),
                {number, number});
        t.commit();
        return true;
    } catch (const std::exception&) {
        // The login goes on; the gifts stay due for the next one.
        return false;
    }
}

} // namespace tarv::foundation
