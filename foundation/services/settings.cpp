/*
 * Fills the session from the settings tables and derives what other code then reads ready-made.
 * loadSystemParameters keeps a fixed order: stored settings, fallbacks for blank or out-of-range
 * values, rights, and then the report templates, which depend on both. A DbError while reading the
 * system settings, the points rules or the e-mail report is swallowed and the load goes on; one
 * from the company, rights or backup step reaches the caller. Loading the SMS settings can also
 * write, because a password found in the clear is stored again in protected form.
 */
#include "foundation/services/settings.h"

#include "foundation/db/dbo.h"
#include "foundation/product.h"
#include "foundation/services/rights.h"
#include "platform/secrets/secrets.h"

#include <QFileInfo>

namespace tarv::foundation {

namespace {

// A NULL column reads as an empty text, the same as a missing row, so flag tests and fallbacks
// meet only one form of blank.
QString textOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Pairs a column with the session member that takes it. An entry with `number` leaves `global`
// null, so a loop over such entries must test `number` first.
struct Copy {
    const char* column;
    QString SystemParameters::*global;
    int SystemParameters::*number = nullptr; // the two settings held as numbers
};

// Settings columns and their globals, in the order they are read.
const Copy xtcsCopies[] = {
    {"cs_cgdj", &SystemParameters::purchasePriceSource},
    {"cs_xsdj", &SystemParameters::salesPriceSource},
    {"cs_xgdj", &SystemParameters::allowEditSalesPrice},
    {"cs_kc", &SystemParameters::allowNegativeStock},
    {"cs_ysdh", &SystemParameters::useOriginalDocNo},
    {"cs_spbh", &SystemParameters::autoGoodsNo},
    {"cs_hcj", &SystemParameters::searchOnEnter},
    {"cs_ct", &SystemParameters::returnOnlySupplierGoods},
    {"cs_xt", &SystemParameters::returnOnlySoldGoods},
    {"cs_shdj", &SystemParameters::auditOnSave},
    {"cs_xjyh", &SystemParameters::cashBankEnabled},
    {"cs_cbjs", nullptr, &SystemParameters::quantityDecimals},
    {"cs_posdj", &SystemParameters::tillPriceEditAllowed},
    {"cs_djrq", &SystemParameters::docDateDefault},
    {"cs_dysx", &SystemParameters::printLineOrder},
    {"cs_cs001", &SystemParameters::warnCustomerPrepayment},
    {"cs_cs002", &SystemParameters::allowEditSalesCost},
    {"cs_hbfh", &SystemParameters::currencySymbol},
    {"cs_cs004", &SystemParameters::tillDisplayBaudRate},
    {"cs_cs007", &SystemParameters::purchaseOrdersEnabled},
    {"cs_cs008", &SystemParameters::salesOrdersEnabled},
    {"cs_cs009", &SystemParameters::fixedCostPrice},
    {"cs_cs010", &SystemParameters::chooseSalesPrintFormat},
    {"cs_cs011", &SystemParameters::choosePurchasePrintFormat},
    {"cs_cs013", &SystemParameters::gradePricesEnabled},
    {"cs_cs014", &SystemParameters::salesDateWithTime},
    {"cs_cs005", &SystemParameters::salesPrintFixedLines},
    {"cs_cs006", &SystemParameters::purchasePrintFixedLines},
    {"cs_bcqdy", &SystemParameters::noPrintBeforeSave},
    {"cs_cs016", &SystemParameters::printPurchaseDocOnSave},
    {"cs_djzddy", &SystemParameters::printSalesDocOnSave},
    {"cs_tmzdsc", &SystemParameters::pickOnDoubleClick},
    {"cs_tmscff", &SystemParameters::barcodeGenMethod},
    {"cs_tjcyjf", &SystemParameters::specialPriceGoodsEarnPoints},
    {"cs_posfkws", &SystemParameters::tillPaymentDecimals},
    {"cs_poshooktoday", &SystemParameters::tillKeepTodaysHeldSales},
    {"cs_zjews", &SystemParameters::roundTotalsSeparately},
    {"cs_jews", &SystemParameters::totalDecimals},
    {"cs_xsws", nullptr, &SystemParameters::amountDecimals},
    {"cs_kp", &SystemParameters::invoiceEnabled},
    {"cs_hs", &SystemParameters::taxIncludedEnabled},
    {"cs_spck", &SystemParameters::stockOutEnabled},
    {"cs_sprk", &SystemParameters::stockInEnabled},
    {"cs_lsj", &SystemParameters::retailPriceEnabled},
    {"cs_sms", &SystemParameters::smsOnMemberEvents},
    {"cs_tax", &SystemParameters::defaultTaxRate},
    {"cs_dbdj", &SystemParameters::transferPriceSource},
    {"cs_jhzk", &SystemParameters::lineDiscountEnabled},
    {"cs_zdzk", &SystemParameters::minSalesDiscount},
    {"cs_possk", &SystemParameters::accumulateRepeatedScan},
    {"cs_ht", &SystemParameters::contractsEnabled},
    {"cs_kddy", &SystemParameters::waybillPrintEnabled},
    {"cs_fzdw", &SystemParameters::multiUnitEnabled},
    {"cs_cs003", &SystemParameters::showFirstAuxUnitQty},
    {"cs_cgje", &SystemParameters::purchasePaidDefault},
    {"cs_xsje", &SystemParameters::salesReceivedDefault},
    {"cs_djsh", &SystemParameters::freightPayerDefault},
    {"cs_barunique", &SystemParameters::docPaymentEnabled},
    {"cs_zerocost", &SystemParameters::docCollectionEnabled},
    {"cs_shtc", &SystemParameters::partnersWarehouseBound},
    {"cs_cgyh", &SystemParameters::operatorWarehouseBound},
    {"cs_xsyh", &SystemParameters::salesmanCustomerBound},
    {"cs_xsjgts", &SystemParameters::differenceBalanceMode},
    {"cs_activatets", &SystemParameters::defaultSettlementMode},
    {"cs_activate", &SystemParameters::showCustomerHistory},
    {"cs_employ", &SystemParameters::showSupplierHistory},
    {"cs_wxzf", &SystemParameters::mobilePayEnabled},
    {"cs_mchid", &SystemParameters::payMerchantId},
    {"cs_key", &SystemParameters::payApiKey},
    {"cs_ts", &SystemParameters::payAppId},
    {"cs_zhxj", &SystemParameters::cashTenderAccount},
    {"cs_zhyhk", &SystemParameters::cardTenderAccount},
    {"cs_zhwx", &SystemParameters::wechatTenderAccount},
    {"cs_zhzfb", &SystemParameters::alipayTenderAccount},
};

// Text settings only: readPointsRules writes through `global` without looking at `number`, so a
// number entry here would go through a null member pointer.
const Copy jfszCopies[] = {
    {"jf_jfgz", &SystemParameters::pointsRule},
    {"jf_mfje", &SystemParameters::amountPerPoint},
    {"jf_jsrjl", &SystemParameters::referrerBonusPoints},
    {"jf_dbjf", &SystemParameters::pointsMultiplier},
    {"jf_dbrq1", &SystemParameters::multiPointsFrom},
    {"jf_dbrq2", &SystemParameters::multiPointsTo},
    {"jf_yelj", &SystemParameters::carryPointsRemainder},
    {"jf_srjflx", &SystemParameters::birthdayPointsMode},
    {"jf_srjfbs", &SystemParameters::birthdayPointsMultiplier},
    {"jf_srjfts", &SystemParameters::birthdayPointsDays},
    {"jf_hyrzk", &SystemParameters::memberDayDiscount},
};

// Reads the settings row setting by setting; a column the row lacks (an old database the till
// opened without upgrading it) ends the reading, and what was not read yet keeps its value.
void readSystemSettings(Db& db, Session& s)
{
    // Naming no columns lets the query itself succeed on a table that lacks some; the error comes
    // only when the missing one is asked for.
    RowSet rs = openSelect(db, QStringLiteral("SELECT * FROM qvd_xtcs"));
    const bool hasRow = rs.next();
    auto value = [&](const char* column) { return hasRow ? textOf(rs.value(QString::fromLatin1(column))) : QString(); };
    // Only payApiKey goes through the secret box; the other settings are copied as stored.
    const platform::SecretBox secrets(secretKeyFileFor(db));
    // Entries are copied in table order, so one placed early for a column that old databases lack
    // would cut off everything after it.
    for (const Copy& copy : xtcsCopies) {
        const QString text = value(copy.column);
        // Numbers are parsed as double and then truncated: "2.0" gives 2, and an empty text gives
        // 0.
        if (copy.number) s.*copy.number = static_cast<int>(text.toDouble());
        else if (copy.global == &SystemParameters::payApiKey) s.payApiKey = secrets.reveal(text);
        else s.*copy.global = text;
    }
}

// Replaces blank and out-of-range settings in place. It expects freshly read values, because the
// last step turns a switch into a baud rate and would not recognise its own result: "2400" put
// through again gives "9600".
void applyFallbacks(SystemParameters& s)
{
    if (s.minSalesDiscount.isEmpty()) s.minSalesDiscount = QStringLiteral("0");
    if (s.totalDecimals.isEmpty()) s.totalDecimals = QStringLiteral("2");
    // The check needs a number but the setting stays a text: "7" and "-1" become "2", while "3" is
    // kept.
    const double total = s.totalDecimals.toDouble();
    if (total < 0 || total > 6) s.totalDecimals = QStringLiteral("2");
    if (s.amountDecimals < 0 || s.amountDecimals > 6) s.amountDecimals = 2;
    // Without separate rounding, totals use the decimals of the amounts: with amountDecimals 4, a
    // stored totalDecimals of "2" ends as "4". This has to follow the range check of
    // amountDecimals above.
    if (!isOn(s.roundTotalsSeparately)) s.totalDecimals = QString::number(s.amountDecimals);
    if (s.docDateDefault.isEmpty()) s.docDateDefault = QStringLiteral("0");
    // The stored value is a switch, not a rate: "0" selects 2400, and any other text, empty
    // included, selects 9600.
    s.tillDisplayBaudRate = s.tillDisplayBaudRate == QLatin1String("0") ? QStringLiteral("2400") : QStringLiteral("9600");
}

// Needs the loaded settings and the two price-view rights, so it must run after both are in place.
void chooseTemplates(SystemParameters& s)
{
    const bool retail = isOn(s.retailPriceEnabled);
    s.salesReportTemplate = retail ? QStringLiteral("spxs2.fr3") : QStringLiteral("spxs.fr3");
    s.salesReturnReportTemplate = retail ? QStringLiteral("xsth2.fr3") : QStringLiteral("xsth.fr3");
    s.transferReportTemplate = s.transferPriceSource == QLatin1String("1") ? QStringLiteral("kcdbd2.fr3") : QStringLiteral("kcdbd.fr3");
    // For purchases the name ending in 2 is for operators who may not see the cost price.
    s.purchaseReportTemplate = s.canSeeCostPrice ? QStringLiteral("cgjh.fr3") : QStringLiteral("cgjh2.fr3");
    s.purchaseReturnReportTemplate = s.canSeeCostPrice ? QStringLiteral("cgth.fr3") : QStringLiteral("cgth2.fr3");
    // Comes last because it overrides the retail choice made above: without the sales-price right,
    // sales use spxs4.fr3 whether retail prices are on or off.
    if (!s.canSeeSalesPrice) {
        s.salesReportTemplate = QStringLiteral("spxs4.fr3");
        s.salesReturnReportTemplate = QStringLiteral("xsth4.fr3");
    }
}

// Brings "True" to the "1" form of an on flag; other texts, "False" among them, pass unchanged.
QString trueAsOne(const QString& flag)
{
    return flag == QLatin1String("True") ? QStringLiteral("1") : flag;
}

// Without a row the interval is 0 and both flags are empty, which isOn reads as off. The caller
// does not catch errors here, so a DbError ends the load before the member day and the e-mail
// report are worked out.
void readBackup(Db& db, SystemParameters& s)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT * FROM qvd_backup"));
    const bool hasRow = rs.next();
    s.autoBackupHours = hasRow ? rs.value(QStringLiteral("back_sj")).toInt() : 0;
    s.autoBackupEnabled = hasRow ? trueAsOne(rs.text(QStringLiteral("back_auto"))) : QString();
    s.backupOnExit = hasRow ? trueAsOne(rs.text(QStringLiteral("back_exit"))) : QString();
}

// Copies the points rules and then decides whether `today` is a member day. It can set isMemberDay
// but not reset it, so the caller clears it beforehand. The SMS settings are loaded at the end,
// which means that a DbError in the rules skips them too.
void readPointsRules(Db& db, Session& s, const QDate& today)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT * FROM qvd_jfsz"));
    const bool hasRow = rs.next();
    auto value = [&](const char* column) { return hasRow ? textOf(rs.value(QString::fromLatin1(column))) : QString(); };
    for (const Copy& copy : jfszCopies) s.*copy.global = value(copy.column);

    const QString mode = value("jf_hyr");
    if (mode == QLatin1String("1")) {
        // Compares the day of the month as two-digit text, both ends included: from "05" to "10"
        // the 7th matches as "07". The bounds need two digits as well, since "5" sorts after "07".
        // A range running over the end of a month, such as "28" to "03", matches no day.
        const QString day = today.toString(QStringLiteral("dd"));
        if (value("jf_hyrmy1") <= day && day <= value("jf_hyrmy2")) s.isMemberDay = QStringLiteral("1");
    } else if (mode == QLatin1String("2")) {
        // Dates in this form sort as text in calendar order. An empty first date leaves the start
        // open, but an empty last date matches no day.
        const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
        if (value("jf_hyr1") <= date && date <= value("jf_hyr2")) s.isMemberDay = QStringLiteral("1");
    }
    // The rules' cursor is closed before loadSmsSettings opens its own and possibly updates a
    // table.
    rs.close();
    loadSmsSettings(db, s);
}

// Marks the report as due when sending is on and e_date sorts before today. An empty e_date
// therefore counts as due, and today's own date does not. Otherwise the flag is left alone, so the
// caller presets it to "0".
void readEmailDue(Db& db, SystemParameters& s, const QDate& today)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT e_send, e_date FROM qvd_email"));
    if (!rs.next()) return;
    if (isOn(rs.text(QStringLiteral("e_send"))) && rs.text(QStringLiteral("e_date")) < today.toString(QStringLiteral("yyyy-MM-dd")))
        s.emailReportDue = QStringLiteral("1");
}

} // namespace

// The key file lies in the database's own folder: /data/shop.db uses /data/secret.key. Databases
// in the same folder share it.
QString secretKeyFileFor(const Db& db)
{
    return QFileInfo(db.path()).absolutePath() + QStringLiteral("/secret.key");
}

void loadSmsSettings(Db& db, Session& s)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT * FROM qvd_smscs ORDER BY id LIMIT 1"));
    const bool hasRow = rs.next();
    auto value = [&](const char* column) { return hasRow ? rs.text(QString::fromLatin1(column)) : QString(); };
    s.smsSignature = value("sms_sign");
    s.smsUser = value("sms_user");
    // The stored form is kept beside the revealed one, because the check for protection below
    // needs the text exactly as the table holds it.
    const QString password = value("sms_pwd");
    const platform::SecretBox secrets(secretKeyFileFor(db));
    s.smsPassword = secrets.reveal(password);
    s.smsTopUpTemplate = value("sms_cznote");
    s.smsConsumptionTemplate = value("sms_xfnote");
    // Ends the read of qvd_smscs before the same table is updated.
    rs.close();
    if (password.isEmpty() || platform::SecretBox::isProtected(password)) return;
    // A password an older release stored in the clear is encrypted now, not at the next save.
    // A damaged key file or a database that cannot be written keeps it as it was until then.
    try {
        // Matching on the old text changes a row only while it still holds the password just read,
        // so a newer one saved meanwhile is not overwritten. The session already has its password,
        // so a failed update does not disturb the load.
        execSql(db, QStringLiteral("UPDATE qvd_smscs SET sms_pwd=? WHERE sms_pwd=?"), {secrets.sealed(password), password});
        db.forgetReplacedSecrets();
    } catch (const std::runtime_error&) {
    }
}

void loadSystemParameters(Db& db, Session& s, const QDate& today)
{
    s.productTitle = QString::fromUtf8(product::productTitle);

    {
        // The braces end this cursor's life before the next table is read.
        RowSet rs = openSelect(db, QStringLiteral("SELECT * FROM qvd_company"));
        const bool hasRow = rs.next();
        auto value = [&](const char* column) { return hasRow ? rs.text(QString::fromLatin1(column)) : QString(); };
        s.companyName = value("c_name");
        s.companyPhone = value("c_tele");
        s.companyContact = value("c_lxr");
        s.companyAddress = value("c_address");
        s.companyShortName = value("c_jc");
    }

    // An error part-way leaves the settings not yet reached at what the session held before; the
    // fallbacks below then run over old and new values alike.
    try {
        readSystemSettings(db, s);
    } catch (const DbError&) {
    }
    applyFallbacks(s);

    // The rights are fetched before chooseTemplates, which reads canSeeCostPrice and
    // canSeeSalesPrice.
    s.canSeeCostPrice = hasRight(db, s, QStringLiteral("qtcz"), 7);
    s.canChangeDocDate = hasRight(db, s, QStringLiteral("qtcz"), 8);
    s.canSeeSalesPrice = hasRight(db, s, QStringLiteral("qtcz"), 9);
    s.canEditSalesCost = hasRight(db, s, QStringLiteral("xsgl"), 17);
    chooseTemplates(s);

    readBackup(db, s);

    // Cleared outside the try, so that a member day from an earlier load does not survive when
    // today is none or the rules cannot be read.
    s.isMemberDay.clear();
    try {
        readPointsRules(db, s, today);
    } catch (const DbError&) {
    }

    // Preset because readEmailDue only raises the flag; with no row or an error, the report counts
    // as not due.
    s.emailReportDue = QStringLiteral("0");
    try {
        readEmailDue(db, s, today);
    } catch (const DbError&) {
    }
}

} // namespace tarv::foundation
