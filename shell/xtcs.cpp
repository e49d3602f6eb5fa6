/*
 * Loads, shows, checks and saves the system settings kept in qvd_company, qvd_xtcs, qvd_tarvtill
 * and qvd_email, resets them to defaults and sends a test mail. The list xtcsControls drives the
 * qvd_xtcs part: the same entries create the widgets, read the columns, fill and read the boxes
 * and build the UPDATE. Values travel in a SystemSettings: loadSystemSettings fills it, showValues
 * displays it and keeps a copy in loaded_, readControls lays the box contents over that copy, and
 * saveSystemSettings checks, asks and writes it in one transaction. Stored secrets travel along as
 * stored and are not put into a box.
 */
#include "shell/xtcs.h"

#include "foundation/db/datamodule.h"
#include "foundation/db/dbo.h"
#include "foundation/schema/schema.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "foundation/services/settings.h"
#include "platform/secrets/secrets.h"
#include "shell/mainform.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace tarv::shell {

using namespace foundation;

namespace {

// How a qvd_xtcs control holds its column.
enum class Kind {
    Check,    // bit column
    IntCheck, // int column, ticked exactly when it reads 1
    Choice,   // item index
    Number,   // four decimals
    Digit,    // one digit
    TwoDigits,
    Text,
    Account, // a cash or bank account's name; the empty first entry names none
};

// Decides which layout a control goes to in buildSettingsTabs. The code compares these values only
// with each other; they are not used as tab indexes.
enum Place { Settings = 2, Pos = 3, Payment = 4 };

// One entry ties a qvd_xtcs column to its widget. The name is the object name and the key in
// controls_, the column is the key in SystemSettings::xtcs, so both must be unique. Both are read
// as Latin-1, while caption, items, suffix and hint are read as UTF-8 and may hold Chinese text.
struct Control {
    const char* name;
    const char* column;
    // Fixes the widget class as well as the conversion: the form casts the widget back by this
    // value, so every switch over it must agree with the one that creates the widgets.
    Kind kind;
    Place place;
    const char* caption; // a check box's text, else the label in front
    const char* items = nullptr; // choices, '|' between them
    const char* suffix = nullptr;
    bool sameLine = false; // follows the previous control on its line
    // Longest input of a Text box, ignored for the other kinds. A Text entry must set it, since a
    // maximum length of 0 lets nothing be typed.
    int length = 0;
    const char* hint = nullptr;
};

// The qvd_xtcs controls in the order the form shows them; cs_key (a secret) is apart.
const std::vector<Control> xtcsControls = {
    {"comCgdj", "cs_cgdj", Kind::Choice, Settings, "采购进货、采购退货的单价显示为：", "平均进价|最近进价|预设进价"},
    {"comXsdj", "cs_xsdj", Kind::Choice, Settings, "销售时默认销售价格显示为：", "预设售价|该客户上次售价"},
    {"comDjrq", "cs_djrq", Kind::Choice, Settings, "采购、销售单据日期默认为", "系统日期|上单日期"},
    {"comDysx", "cs_dysx", Kind::Choice, Settings, "采购单、销售单商品打印顺序", "默认顺序|商品编号顺序|商品名称顺序"},
    {"comXsjgts", "cs_xsjgts", Kind::Choice, Settings, "应收应付与实收实付之间的差额用", "平摊法|优惠商品", "平衡"},
    {"comActivatets", "cs_activatets", Kind::Choice, Settings, "支付方式默认为", "实付结算|余额记帐"},
    {"comDbdj", "cs_dbdj", Kind::Choice, Settings, "库存调拨单价使用", "成本均价|预设售价|预设进价"},
    {"comCgje", "cs_cgje", Kind::Choice, Settings, "采购进货实付金额默认为", "应付金额|零"},
    {"comXsje", "cs_xsje", Kind::Choice, Settings, "商品销售实收金额默认为", "应收金额|零"},
    {"comDjsh", "cs_djsh", Kind::Choice, Settings, "运费、包装费默认由", "收货方支付|发货方支付"},
    {"tXsws", "cs_xsws", Kind::Digit, Settings, "系统金额小数位数："},
    {"tCbjs", "cs_cbjs", Kind::Digit, Settings, "系统数量小数位数："},
    {"chkZjews", "cs_zjews", Kind::Check, Settings, "合计金额保留"},
    {"tzjews", "cs_jews", Kind::Digit, Settings, nullptr, nullptr, "位小数，单价位数不变", true},
    {"tXshbfh", "cs_hbfh", Kind::Text, Settings, "金额前面货币符号：", nullptr, nullptr, false, 3},
    {"tTax", "cs_tax", Kind::Number, Settings, "默认税率："},
    {"chkJhzk", "cs_jhzk", Kind::Check, Settings, "启用商品折扣功能"},
    {"tzdzk", "cs_zdzk", Kind::Number, Settings, "最低销售折扣：", nullptr, "1为不打折,0.8为打8折"},
    {"chkXsdhs", "cs_cs015", Kind::Check, Settings, "销售单使用固定"},
    {"txsdhs", "cs_cs005", Kind::TwoDigits, Settings, nullptr, nullptr, "行打印", true},
    {"chkCgdhs", "cs_cs019", Kind::Check, Settings, "采购单使用固定"},
    {"tcgdhs", "cs_cs006", Kind::TwoDigits, Settings, nullptr, nullptr, "行打印", true},
    {"chkXgdj", "cs_xgdj", Kind::Check, Settings, "销售时允许修改销售单价"},
    {"chkKc", "cs_kc", Kind::Check, Settings, "库存为零时允许采购退货、销售"},
    {"chkYsdh", "cs_ysdh", Kind::Check, Settings, "采购进货或销售时有原始单号"},
    {"chkSpbh", "cs_spbh", Kind::Check, Settings, "增加商品基本信息时商品自动编号"},
    {"chkHcj", "cs_hcj", Kind::Check, Settings, "选择商品时，按回车键开始查询"},
    {"chkCt", "cs_ct", Kind::Check, Settings, "采购退货时只能退该供货商供应的商品"},
    {"chkXt", "cs_xt", Kind::Check, Settings, "销售退货时只能退向该客户销售过的商品"},
    {"chkShdj", "cs_shdj", Kind::Check, Settings, "单据保存后直接审核(选中后审核权限将被忽略)"},
    {"chkXjyh", "cs_xjyh", Kind::Check, Settings, "启用现金银行功能"},
    {"chkKp", "cs_kp", Kind::Check, Settings, "启用发票记录功能"},
    {"chkHs", "cs_hs", Kind::Check, Settings, "启用商品含税功能(采购、销售类单据)"},
    {"chkSprk", "cs_sprk", Kind::Check, Settings, "启用商品入库功能"},
    {"chkSpck", "cs_spck", Kind::Check, Settings, "启用商品出库功能"},
    {"chkLsj", "cs_lsj", Kind::Check, Settings, "启用商品销售零售价"},
    {"chkHt", "cs_ht", Kind::Check, Settings, "启用采购销售合同功能"},
    {"chkFzdw", "cs_fzdw", Kind::Check, Settings, "启用商品辅助单位、一品多码功能"},
    {"chkFzdwsl", "cs_cs003", Kind::Check, Settings, "商品库存中显示第一个辅助单位的数量"},
    {"chkKddy", "cs_kddy", Kind::Check, Settings, "启用快递单打印功能(只打印销售单)"},
    {"chkTjcyjf", "cs_tjcyjf", Kind::Check, Settings, "特价商品参与积分"},
    {"chkZerocost", "cs_zerocost", Kind::Check, Settings, "启用单据收款功能"},
    {"chkBarunique", "cs_barunique", Kind::Check, Settings, "启用单据付款功能"},
    {"chkKhyfk", "cs_cs001", Kind::Check, Settings, "客户预付款不足时给出提醒"},
    {"chkXscbj", "cs_cs002", Kind::Check, Settings, "销售时允许修改销售成本价"},
    {"chkCgdd", "cs_cs007", Kind::Check, Settings, "启用采购订单功能"},
    {"chkXsdd", "cs_cs008", Kind::Check, Settings, "启用销售订单功能"},
    {"chkGdcbj", "cs_cs009", Kind::Check, Settings, "使用固定成本价--成本均价"},
    {"chkXsdgs", "cs_cs010", Kind::Check, Settings, "打印销售单时选择打印格式"},
    {"chkCgdgs", "cs_cs011", Kind::Check, Settings, "打印采购单时选择打印格式"},
    {"chkDjpfj", "cs_cs013", Kind::Check, Settings, "启用商品等级批发价(1--5级)"},
    {"chkXstime", "cs_cs014", Kind::Check, Settings, "销售单日期记录到分秒"},
    {"chkBcqdy", "cs_bcqdy", Kind::Check, Settings, "单据保存之前不能打印"},
    {"chkDjzddy", "cs_djzddy", Kind::Check, Settings, "销售单据保存时自动打印"},
    {"chkDjzddycg", "cs_cs016", Kind::Check, Settings, "采购单保存时自动打印"},
    {"chkSms", "cs_sms", Kind::Check, Settings, "会员充值、消费时自动发短信"},
    {"chkEmploy", "cs_employ", Kind::Check, Settings, "采购时显示当前供货商历史信息"},
    {"chkActivate", "cs_activate", Kind::Check, Settings, "销售时显示当前客户历史信息"},
    {"chkTmzdsc", "cs_tmzdsc", Kind::Check, Settings, "选择商品时，双击商品可以自动选择"},
    {"chkCgyh", "cs_cgyh", Kind::IntCheck, Settings, "操作员与仓库绑定"},
    {"chkShtc", "cs_shtc", Kind::Check, Settings, "操作员、供货商、客户、经办人与仓库绑定"},
    {"chkXsyh", "cs_xsyh", Kind::IntCheck, Settings, "商品销售时业务员与客户绑定"},
    {"chkPossk", "cs_possk", Kind::Check, Pos, "同一条码重复扫描时数量自动累加"},
    {"chkPosdj", "cs_posdj", Kind::Check, Pos, "POS前端允许修改单价和折扣"},
    {"chkPoshooktoday", "cs_poshooktoday", Kind::Check, Pos, "POS前端仅保存当天挂单信息"},
    {"tPosfkws", "cs_posfkws", Kind::Digit, Pos, "POS端结账小数位数："},
    {"comKxsl", "cs_cs004", Kind::Choice, Pos, "客显速率：", "2400|9600", nullptr, false, 0, "双行数字选择：9600"},
    {"comZhyhk", "cs_zhyhk", Kind::Account, Pos, "银行卡收款账户："},
    {"comZhwx", "cs_zhwx", Kind::Account, Pos, "微信收款账户："},
    {"comZhzfb", "cs_zhzfb", Kind::Account, Pos, "支付宝收款账户："},
    {"comZhxj", "cs_zhxj", Kind::Account, Pos, "现金收款账户：", nullptr, nullptr, false, 0, "不选择时记入“现金”"},
    {"chkWxzf", "cs_wxzf", Kind::Check, Payment, "启用微信支付宝支付功能"},
    {"tmchid", "cs_mchid", Kind::Text, Payment, "商户ID：", nullptr, "申请微信支付时由微信服务商分配的商户号", false, 64},
    {"tappid", "cs_ts", Kind::Text, Payment, "APPID：", nullptr, "申请微信支付时由微信服务商分配的APPID", false, 64},
};

// The control names are those of the buttons; btnMenu and btnEmail are created inside the mail
// group, the others below the tabs.
const std::vector<ui::FormAction<TF_Xtcs>> xtcsActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Xtcs::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Xtcs::btnCancelClick},
    {.control = "btnDefault", .run = &TF_Xtcs::btnDefaultClick},
    {.control = "btnMenu", .run = &TF_Xtcs::btnMenuClick},
    {.control = "btnEmail", .run = &TF_Xtcs::btnEmailClick},
};

// The order is tied to the storage: caption 0 labels chkFj1, which is kept in e_fj1, and so on up
// to e_fj4. Reordering the captions would give ticks already stored another meaning.
const char* const mailAttachmentCaptions[] = {"商品销售汇总表", "商品销售分类统计表", "业务员业绩统计", "入库日报"};

// Tooltip of both secret boxes. It promises the rule saveSystemSettings keeps: a blank box leaves
// the stored value in force.
inline constexpr auto secretHint = "出于安全考虑不显示已保存的内容；留空表示不修改";

// For column, table and object names, which are plain Latin text. Chinese captions have to go
// through fromUtf8 instead, as this would turn each byte of them into a character of its own.
QString latin(const char* s)
{
    return QString::fromLatin1(s);
}

// A null column reaches isOn as an empty text, so null and empty are judged alike.
bool flagOf(const QVariant& v)
{
    return isOn(v.isNull() ? QString() : v.toString());
}

// Looks for a NUL character too, besides CR and LF. SMTP is a line protocol, so a line break
// inside an address or host name would end the line in the middle of the value.
bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

// The one row of a settings table: when it went missing the seed row comes back first, so the
// columns the form does not show hold their defaults rather than nothing.
void updateOneRow(Db& db, const char* table, const QString& sql, const SqlParams& params)
{
    // The callers' statements have no WHERE clause, so zero affected rows means the table holds no
    // row. The same statement is then run again on the seeded table, and the caller does not
    // notice the difference.
    if (execSql(db, sql, params) > 0) return;
    createTable(db, latin(table));
    execSql(db, sql, params);
}

// Runs a query for unfinished lines and words the refusal from its first row; empty text means no
// line is open. The query must select g_sn and the column named by docColumn, as both are read by
// name.
QString unfinishedText(Db& db, const QString& sql, const char* what, const char* docColumn)
{
    RowSet rs = openSelect(db, sql);
    if (!rs.next()) return {};
    return QStringLiteral("至少有一种商品没有完成%1，\r\n\r\n").arg(QString::fromUtf8(what)) + QStringLiteral("单据号：") +
           rs.text(latin(docColumn)) + QStringLiteral("，商品编号：") + rs.text(QStringLiteral("g_sn")) +
           QStringLiteral("\r\n\r\n") + QStringLiteral("不能取消商品%1功能！").arg(QString::fromUtf8(what));
}

// A receipt line counts as unfinished while less than its quantity was taken in or given up;
// a sales line while less was issued or given up.
const auto unfinishedInWhere = "jh_sl>COALESCE(jh_rksl,0)+COALESCE(jh_qxsl,0)";
// Missing quantities count as 0. With ls_sl 10, ls_cksl 6 and ls_qxsl 4 the line is finished,
// because 10 > 10 is false; with ls_qxsl null it is still open, because 10 > 6. The same text
// selects the lines to report and the lines to complete, so the two cannot disagree.
const auto unfinishedOutWhere = "ls_sl>COALESCE(ls_cksl,0)+COALESCE(ls_qxsl,0)";

// An empty box gives 0, as does any text that is not a whole number, because toInt() returns 0
// when it fails.
int numberFrom(const QString& text)
{
    return text.trimmed().toInt();
}

} // namespace

// ---------------------------------------------------------------- public mailbox

QString publicMailboxFile(const Db& db)
{
    // The ini file lies in the folder of the database file, so databases in different folders have
    // separate public mailboxes and databases in one folder share theirs.
    return QFileInfo(db.path()).absolutePath() + QStringLiteral("/publicmailbox.ini");
}

// Reading can write: when the file has no authorisation code yet, the built-in one is stored
// encrypted first and then read back like any other. Address and server are not seeded and come
// back empty when the file lacks them.
PublicMailbox loadPublicMailbox(const Db& db)
{
    const platform::SecretBox secrets(secretKeyFileFor(db));
    QSettings ini(publicMailboxFile(db), QSettings::IniFormat);
    // Tests for the entry, not for its content, so an entry that is present but blank is left as
    // it is.
    if (!ini.contains(QStringLiteral("mail/authcode"))) {
        ini.setValue(QStringLiteral("mail/authcode"), secrets.protect(QString::fromLatin1(defaultPublicMailboxAuthCode)));
        ini.sync();
    }
    PublicMailbox m;
    m.address = ini.value(QStringLiteral("mail/address")).toString();
    m.smtpHost = ini.value(QStringLiteral("mail/smtp")).toString();
    m.authCode = secrets.reveal(ini.value(QStringLiteral("mail/authcode")).toString());
    return m;
}

// Replaces address, server and code together; other entries of the file, such as mail/cafile, stay
// untouched. Throws std::runtime_error with the file name when the file cannot be written.
void savePublicMailbox(const Db& db, const PublicMailbox& mailbox)
{
    const platform::SecretBox secrets(secretKeyFileFor(db));
    QSettings ini(publicMailboxFile(db), QSettings::IniFormat);
    ini.setValue(QStringLiteral("mail/address"), mailbox.address);
    ini.setValue(QStringLiteral("mail/smtp"), mailbox.smtpHost);
    ini.setValue(QStringLiteral("mail/authcode"), secrets.protect(mailbox.authCode));
    // QSettings reports a failed write only through status(), and only once the data has been
    // flushed, so sync() has to come before the check.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw std::runtime_error(QStringLiteral("无法保存公共邮箱设置：").append(ini.fileName()).toStdString());
}

// The optional certificate file for the mail connection, read from the same ini file as the public
// mailbox; empty when no entry is set.
QString mailCaFile(const Db& db)
{
    return QSettings(publicMailboxFile(db), QSettings::IniFormat).value(QStringLiteral("mail/cafile")).toString().trimmed();
}

// ---------------------------------------------------------------- the values

bool SystemSettings::flag(const char* column) const
{
    // A column that is not in the map gives an invalid QVariant and thus 0, so a misspelt name
    // reads as switched off without any error.
    return xtcs.value(latin(column)).toInt() != 0;
}

// For counts and item indexes; as with flag(), a column missing from the map reads as 0.
int SystemSettings::number(const char* column) const
{
    return xtcs.value(latin(column)).toInt();
}

// Reads the first row by id of each table, each in a block of its own, so that one row set is gone
// before the next opens. A missing row is no error: for qvd_xtcs every control column is still
// filled from an empty value, for the other tables the members keep their initial values.
SystemSettings loadSystemSettings(Db& db)
{
    SystemSettings v;
    {
        RowSet rs = openSelect(db, QStringLiteral("SELECT * FROM qvd_company ORDER BY id LIMIT 1"));
        if (rs.next()) {
            v.c_name = rs.text(QStringLiteral("c_name"));
            v.c_jc = rs.text(QStringLiteral("c_jc"));
            v.c_tele = rs.text(QStringLiteral("c_tele"));
            v.c_lxr = rs.text(QStringLiteral("c_lxr"));
            v.c_address = rs.text(QStringLiteral("c_address"));
        }
    }
    {
        RowSet rs = openSelect(db, QStringLiteral("SELECT * FROM qvd_xtcs ORDER BY id LIMIT 1"));
        const bool hasRow = rs.next();
        for (const Control& c : xtcsControls) {
            // An invalid QVariant stands in for every column when there is no row; the conversions
            // below turn it into 0 or an empty text, so later lookups find an entry for each
            // control.
            const QVariant value = hasRow ? rs.value(latin(c.column)) : QVariant();
            QVariant held;
            switch (c.kind) {
            case Kind::Check: held = flagOf(value) ? 1 : 0; break;
            // Only the exact value 1 counts as ticked here: a stored 2 is shown unticked, although
            // it is not zero.
            case Kind::IntCheck: held = value.toInt() == 1 ? 1 : 0; break;
            case Kind::Choice:
            case Kind::Digit:
            case Kind::TwoDigits: held = value.toInt(); break;
            case Kind::Number: held = value.toDouble(); break;
            case Kind::Text:
            case Kind::Account: held = value.isNull() ? QString() : value.toString(); break;
            }
            v.xtcs.insert(latin(c.column), held);
        }
        if (hasRow) {
            // Taken over as stored, without decrypting. The form needs it only to know whether a
            // key exists and to hand it back when the user types no new one.
            v.storedKey = rs.text(QStringLiteral("cs_key"));
            v.cs_employdate = rs.text(QStringLiteral("cs_employdate"));
        }
        // The state of both switches before the user touches them. saveSystemSettings compares
        // against it to tell a switch just turned on or off from one left alone. It is read from
        // v.xtcs, so it must come after the loop that fills the map.
        v.openedWithStockIn = v.flag("cs_sprk");
        v.openedWithStockOut = v.flag("cs_spck");
    }
    {
        RowSet rs = openSelect(db, QStringLiteral("SELECT * FROM qvd_tarvtill ORDER BY id LIMIT 1"));
        if (rs.next()) {
            v.pos_qxjk = int(rs.integer(QStringLiteral("pos_qxjk")));
            v.pos_jkzl = int(rs.integer(QStringLiteral("pos_jkzl")));
            v.pos_kxjk = int(rs.integer(QStringLiteral("pos_kxjk")));
            v.pos_dkqx = flagOf(rs.value(QStringLiteral("pos_dkqx")));
            v.pos_tmlx = int(rs.integer(QStringLiteral("pos_tmlx")));
            v.pos_jzqz = rs.text(QStringLiteral("pos_jzqz"));
            v.pos_jsqz = rs.text(QStringLiteral("pos_jsqz"));
            v.pos_jews = int(rs.integer(QStringLiteral("pos_jews")));
            v.pos_djws = int(rs.integer(QStringLiteral("pos_djws")));
            v.pos_zlws = int(rs.integer(QStringLiteral("pos_zlws")));
        }
    }
    {
        RowSet rs = openSelect(db, QStringLiteral("SELECT * FROM qvd_email ORDER BY id LIMIT 1"));
        if (rs.next()) {
            v.e_lx = int(rs.integer(QStringLiteral("e_lx")));
            v.e_smtp = rs.text(QStringLiteral("e_smtp"));
            v.e_email = rs.text(QStringLiteral("e_email"));
            v.storedSqpwd = rs.text(QStringLiteral("e_sqpwd"));
            // Array index 0 belongs to column e_fj1 and index 3 to e_fj4.
            for (int i = 0; i < 4; ++i) v.e_fj[size_t(i)] = flagOf(rs.value(QStringLiteral("e_fj%1").arg(i + 1)));
        }
    }
    return v;
}

// ---------------------------------------------------------------- checks

QString checkSettingsFields(const SystemSettings& v)
{
    // The first broken rule decides the text returned; empty text means all rules hold.
    if (v.c_name.trimmed().isEmpty() || v.c_jc.trimmed().isEmpty()) return QStringLiteral("公司信息必须填写！");
    // Only the upper limit is tested: 3 passes and 4 is refused. The boxes accept digits only, so
    // the form cannot deliver a negative number.
    if (v.pos_jews > 3 || v.pos_djws > 3 || v.pos_zlws > 3)
        return QStringLiteral("POS金额小数位数、POS单价小数位数、\r\n\r\nPOS重量小数位数，不能超过3位");
    // Compared after trimming, so two blank prefixes count as equal and are refused as well.
    if (v.pos_jzqz.trimmed() == v.pos_jsqz.trimmed()) return QStringLiteral("计重前缀和计数前缀不能相同！");
    return {};
}

// The kind is the item index of comLx: 0 sends nothing, 1 uses the user's own mailbox, 2 the
// public one. Saving and the test mail both call this, so a setting that saves also passes the
// check of the test button.
QString checkMailFields(int kind, const QString& email, const QString& smtp, bool hasAuthCode)
{
    // The mail client refuses them as well; here the user learns which box holds one.
    if (hasLineBreak(email.trimmed())) return QStringLiteral("邮箱完整地址中不能有换行！");
    if (hasLineBreak(smtp.trimmed())) return QStringLiteral("SMTP邮件服务器中不能有换行！");
    // The line break checks above hold even with mail switched off, because address and server are
    // stored all the same. The rest matters only when mail is to be sent.
    if (kind == 0) return {};
    const QString address = email.trimmed();
    if (address.isEmpty()) return QStringLiteral("邮箱地址必须输入！");
    if (!address.contains(QLatin1Char('@')) || !address.contains(QLatin1Char('.')))
        return QStringLiteral("邮箱地址不对，请重新输入！");
    // Server and code are asked for only with the user's own mailbox; the public one brings its
    // own. The code itself is not passed in, only whether there is one, typed or stored.
    if (kind == 1) {
        if (smtp.trimmed().isEmpty() || !hasAuthCode) return QStringLiteral("SMTP邮件服务器和邮箱授权密码必须输入！");
        if (!smtp.contains(QLatin1Char('.'))) return QStringLiteral("SMTP邮件服务器不正确，请重新输入！");
    }
    return {};
}

// Names the newest open receipt line, the one with the highest id. Callers also use the result as
// a plain test, where any text means that at least one line is open.
QString unfinishedStockInText(Db& db)
{
    return unfinishedText(db,
                          QStringLiteral("SELECT j_sn, g_sn FROM qvd_jhsp WHERE %1 ORDER BY id DESC LIMIT 1").arg(latin(unfinishedInWhere)),
                          "入库", "j_sn");
}

// The counterpart for sales lines, whose document number is in gl_djh instead of j_sn.
QString unfinishedStockOutText(Db& db)
{
    return unfinishedText(db,
                          QStringLiteral("SELECT gl_djh, g_sn FROM qvd_lsxssp WHERE %1 ORDER BY id DESC LIMIT 1").arg(latin(unfinishedOutWhere)),
                          "出库", "gl_djh");
}

// ---------------------------------------------------------------- save

namespace {

void writeCompany(Db& db, const SystemSettings& v)
{
    // Cutting comes last, after trimming and sanitising, so the length limit holds for the text
    // that is really stored.
    const auto clean = [](const QString& s, int length) { return sanitizeTextLight(s.trimmed()).left(length); };
    updateOneRow(db, "qvd_company",
                 QStringLiteral("UPDATE qvd_company SET c_name=?, c_jc=?, c_tele=?, c_lxr=?, c_address=?"),
                 {clean(v.c_name, 64), clean(v.c_jc, 16), clean(v.c_tele, 32), clean(v.c_lxr, 32), clean(v.c_address, 128)});
}

// The value a column gets from its control, with the rules that tie some settings to their switch.
QVariant storedValue(const SystemSettings& v, const Control& c)
{
    const QString column = latin(c.column);
    // Stores 0 for a value whose switch is off, so no stale setting lingers behind it. With
    // cs_zjews off and 3 in the cs_jews box, cs_jews is saved as 0; with the switch on it is saved
    // as 3.
    const auto when = [&](const char* switchColumn, const QVariant& value) { return v.flag(switchColumn) ? value : QVariant(0); };
    // A negative discount is raised to 0 before the switch is looked at.
    if (column == QLatin1String("cs_zdzk")) return when("cs_jhzk", std::max(0.0, v.xtcs.value(column).toDouble()));
    // Treated as a switch that depends on another switch: it is 1 only when both cs_fzdw and
    // cs_cs003 are on.
    if (column == QLatin1String("cs_cs003")) return when("cs_fzdw", v.number("cs_cs003") != 0 ? 1 : 0);
    if (column == QLatin1String("cs_jews")) return when("cs_zjews", v.number("cs_jews"));
    if (column == QLatin1String("cs_tax")) return when("cs_hs", v.xtcs.value(column).toDouble());
    if (column == QLatin1String("cs_cs005")) return when("cs_cs015", v.number("cs_cs005"));
    if (column == QLatin1String("cs_cs006")) return when("cs_cs019", v.number("cs_cs006"));
    switch (c.kind) {
    case Kind::Check:
    case Kind::IntCheck: return v.number(c.column) != 0 ? 1 : 0;
    case Kind::Choice:
    case Kind::Digit:
    // Raises a negative value to 0, so the -1 a combo box reports with no item selected cannot
    // reach the table.
    case Kind::TwoDigits: return std::max(0, v.number(c.column));
    case Kind::Number: return v.xtcs.value(column).toDouble();
    case Kind::Text: return v.xtcs.value(column).toString().trimmed();
    // As seeded: no account named is an empty name, not a missing one.
    case Kind::Account: return QStringLiteral("%1").arg(v.xtcs.value(column).toString().trimmed());
    }
    return {};
}

// Column names and values are added in step while walking xtcsControls, so the nth placeholder
// gets the nth value. The names come from the constant list and the values are bound, so no user
// text becomes part of the statement.
void writeXtcs(Db& db, const SystemSettings& v, const QString& storedKey)
{
    QStringList sets;
    SqlParams params;
    for (const Control& c : xtcsControls) {
        sets << latin(c.column) + QStringLiteral("=?");
        params << storedValue(v, c);
    }
    // cs_key takes the last placeholder, which is why its value is appended after the loop.
    // cs_barcode has no control and is written as 0 on every save, without a placeholder.
    sets << QStringLiteral("cs_key=?") << QStringLiteral("cs_barcode=0");
    params << storedKey;
    updateOneRow(db, "qvd_xtcs", QStringLiteral("UPDATE qvd_xtcs SET ") + sets.join(QLatin1Char(',')), params);
}

// The values follow the column order of the statement, in which pos_dkqx stands before pos_kxjk; a
// value added out of order would land in the wrong column.
void writeTill(Db& db, const SystemSettings& v)
{
    updateOneRow(db, "qvd_tarvtill",
                 QStringLiteral("UPDATE qvd_tarvtill SET pos_qxjk=?, pos_jkzl=?, pos_dkqx=?, pos_kxjk=?, pos_tmlx=?, "
                                "pos_jzqz=?, pos_jsqz=?, pos_jews=?, pos_djws=?, pos_zlws=?"),
                 {v.pos_qxjk, v.pos_jkzl, v.pos_dkqx ? 1 : 0, v.pos_kxjk, v.pos_tmlx, v.pos_jzqz.trimmed(),
                  v.pos_jsqz.trimmed(), v.pos_jews, v.pos_djws, v.pos_zlws});
}

void writeMail(Db& db, const SystemSettings& v, const QString& storedCode)
{
    const QString smtp = v.e_smtp.trimmed(), email = v.e_email.trimmed();
    std::array<bool, 4> attach{};
    // With mail type 0 the array stays all false, so the stored ticks are cleared whatever the
    // boxes show.
    if (v.e_lx != 0) attach = v.e_fj;
    // The report goes out only with somewhere to send it, a way to send it and something to send.
    bool send = v.e_lx != 0 && !email.isEmpty();
    // Applies to the user's own mailbox only; type 2 sends through the public one and needs no
    // server or code here.
    if (v.e_lx == 1 && (smtp.isEmpty() || storedCode.isEmpty())) send = false;
    // Saving without a tick is allowed, but e_send then becomes 0: address and server are kept
    // while no report is due.
    if (std::none_of(attach.begin(), attach.end(), [](bool b) { return b; })) send = false;
    // An empty date makes the report of yesterday due again.
    updateOneRow(db, "qvd_email",
                 QStringLiteral("UPDATE qvd_email SET e_fj1=?, e_fj2=?, e_fj3=?, e_fj4=?, e_fj9=0, e_smtp=?, e_sqpwd=?, "
                                "e_email=?, e_lx=?, e_date='', e_send=?"),
                 {attach[0] ? 1 : 0, attach[1] ? 1 : 0, attach[2] ? 1 : 0, attach[3] ? 1 : 0, smtp, storedCode, email, v.e_lx,
                  send ? 1 : 0});
}

} // namespace

// Every check and question comes before the transaction, so a refusal or a declined question
// leaves the database as it was. The outcome has either saved set, a refusal text to show, or one
// of the declined flags, which tells the form which box to untick.
SettingsSaveOutcome saveSystemSettings(Db& db, const SystemSettings& v, Prompter& ask)
{
    SettingsSaveOutcome out;
    const auto refuse = [&out](const QString& text) {
        out.refusal = text;
        return out;
    };
    if (QString r = checkSettingsFields(v); !r.isEmpty()) return refuse(r);

    const bool stockIn = v.flag("cs_sprk"), stockOut = v.flag("cs_spck");
    // Asked only when the switch goes from off to on. A step that was on when the form was loaded
    // is saved again without a question.
    if (stockIn && !v.openedWithStockIn &&
        !ask.confirm(QStringLiteral("正常情况不需要【启用商品入库功能】，只有在仓库独立管理时才可以考虑启用本功能。\r\n\r\n"
                                    "启用商品入库功能后，采购进货不会改变库存数量，必须经过【商品入库】操作才会改变库存数量。\r\n\r\n"
                                    "不了解本功能工作过程的用户【不要启用商品入库功能】，以免增加您的工作量。\r\n\r\n"
                                    "确认启用商品入库功能吗？"))) {
        out.stockInDeclined = true;
        return out;
    }
    // Declining here gives up the whole save, even when the stock-in question was confirmed just
    // before; the next attempt asks that one again, because nothing was stored.
    if (stockOut && !v.openedWithStockOut &&
        !ask.confirm(QStringLiteral("正常情况不需要【启用商品出库功能】，只有在仓库独立管理时才可以考虑启用本功能。\r\n\r\n"
                                    "启用商品出库功能后，商品销售不会改变库存数量，必须经过【商品出库】操作才会改变库存数量。\r\n\r\n"
                                    "不了解本功能工作过程的用户【不要启用商品出库功能】，以免增加您的工作量。\r\n\r\n"
                                    "确认启用商品出库功能吗？"))) {
        out.stockOutDeclined = true;
        return out;
    }

    // Switching a step off that was never on only tidies the lines it would have waited for; with
    // the step on, such a line would be stranded, so that is refused.
    bool completeIn = false, completeOut = false;
    // Three cases: no open line, nothing to do; an open line while the step was on, refused; an
    // open line while it was off, noted in completeIn and completed later inside the transaction.
    if (!stockIn) {
        const QString open = unfinishedStockInText(db);
        if (!open.isEmpty() && v.openedWithStockIn) return refuse(open);
        completeIn = !open.isEmpty();
    }
    // The same three cases for sales lines. Both steps are examined before anything is changed, so
    // a refusal here also leaves the receipt lines alone.
    if (!stockOut) {
        const QString open = unfinishedStockOutText(db);
        if (!open.isEmpty() && v.openedWithStockOut) return refuse(open);
        completeOut = !open.isEmpty();
    }

    // A code typed now or one stored earlier both count, because a blank box means that the stored
    // one is kept.
    const bool hasCode = !v.e_sqpwd.trimmed().isEmpty() || !v.storedSqpwd.isEmpty();
    if (QString r = checkMailFields(v.e_lx, v.e_email, v.e_smtp, hasCode); !r.isEmpty()) return refuse(r);

    // Encrypting may fail on a broken key file: before anything is written.
    const platform::SecretBox secrets(secretKeyFileFor(db));
    // A blank box keeps the stored key, passed through sealed(); a typed one is encrypted afresh.
    // Either result may differ from the text stored before, which the comparison after the commit
    // looks for.
    const QString key = v.cs_key.trimmed().isEmpty() ? secrets.sealed(v.storedKey) : secrets.protect(v.cs_key.trimmed());
    const QString code = v.e_sqpwd.trimmed().isEmpty() ? secrets.sealed(v.storedSqpwd) : secrets.protect(v.e_sqpwd.trimmed());

    // Completed lines and all four settings tables are written together. If the lines were
    // completed without the switches being stored, or the other way round, stock and settings
    // would contradict each other.
    Transaction t(db);
    // Makes each open line count as fully taken in. A line with jh_sl 10, jh_rksl 4 and jh_qxsl 1
    // is open, as 10 > 5; it becomes 10, 10 and 0 and no longer matches the condition. Finished
    // lines are not touched.
    if (completeIn)
        execSql(db, QStringLiteral("UPDATE qvd_jhsp SET jh_rksl=jh_sl, jh_qxsl=0 WHERE %1").arg(latin(unfinishedInWhere)));
    // The same for sales lines: the issued quantity is set to the sold one and the given-up
    // quantity to 0.
    if (completeOut)
        execSql(db, QStringLiteral("UPDATE qvd_lsxssp SET ls_cksl=ls_sl, ls_qxsl=0 WHERE %1").arg(latin(unfinishedOutWhere)));
    writeCompany(db, v);
    writeXtcs(db, v, key);
    writeTill(db, v);
    writeMail(db, v, code);
    t.commit();
    // The value replaced (a key an older release kept in the clear, say) stays readable in the
    // write-ahead log and the pages it shadows until a checkpoint.
    if (key != v.storedKey || code != v.storedSqpwd) db.forgetReplacedSecrets();
    out.saved = true;
    return out;
}

// ---------------------------------------------------------------- reset

ResetOutcome resetSystemSettings(Db& db, Prompter& ask)
{
    ResetOutcome out;
    // Unlike saving, this does not look at whether the steps are on: any open line prevents the
    // reset. Both queries run before the loop starts, and the stock-in text is the one returned
    // when both find a line.
    for (const QString& open : {unfinishedStockInText(db), unfinishedStockOutText(db)})
        if (!open.isEmpty()) {
            out.refusal = open;
            return out;
        }
    // When declined, neither a refusal nor reset is set, and the caller has nothing to show.
    if (!ask.confirm(QStringLiteral("您的操作要恢复系统默认设置，确认吗？"))) return out;

    Transaction t(db);
    // The stamp says which upgrade steps the data went through; the defaults do not undo them.
    const QString stamp = getScalar(db, QStringLiteral("SELECT cs_employdate FROM qvd_xtcs ORDER BY id LIMIT 1"));
    // The stamp must have been read before this call, which replaces the row holding it. Only
    // these three tables are recreated; qvd_company is left out, so the company data survives a
    // reset.
    createTableXtcs(db);
    createTableTarvtill(db);
    createTableEmail(db);
    // Puts the saved stamp on the freshly seeded row, inside the same transaction, so the defaults
    // never become visible without it.
    execSql(db, QStringLiteral("UPDATE qvd_xtcs SET cs_employdate=?"), {stamp});
    t.commit();
    // The dropped rows held the merchant key and the mailbox code.
    db.forgetReplacedSecrets();
    out.reset = true;
    return out;
}

// ---------------------------------------------------------------- test mail

TestMail testMailFor(int kind, const QString& email, const QString& smtp, const QString& authCode,
                     const PublicMailbox& publicMailbox)
{
    // Type 2 changes only the server, the sender and the code; the mail still goes to the user's
    // own address. The function builds the mail and sends nothing.
    const bool usePublic = kind == 2;
    QString host = usePublic ? publicMailbox.smtpHost.trimmed() : smtp.trimmed();
    const QString sender = usePublic ? publicMailbox.address.trimmed() : email.trimmed();

    TestMail mail;
    // Stays in force unless the server text ends in a usable port.
    int port = 25;
    // The server box may carry a port after the last colon: host:465 is split into the server name
    // host and port 465.
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    // Leaves out a text without a colon (-1) and one that starts with it (0), where no server name
    // would remain.
    if (colon > 0) {
        bool ok = false;
        const int p = host.mid(colon + 1).toInt(&ok);
        // A tail that is not a port from 1 to 65535 is not cut off: with host:abc or host:70000
        // the whole text stays the server name and the port stays 25.
        if (ok && p > 0 && p < 65536) {
            port = p;
            host = host.left(colon);
        }
    }
    mail.server.host = host;
    mail.server.port = port;
    // A server that does not offer STARTTLS never sees the code: it would travel in the clear.
    const QString code = usePublic ? publicMailbox.authCode : authCode;
    // Port 465 speaks TLS from the first byte. On other ports a code makes STARTTLS a condition;
    // without a code it is used only if the server offers it. So port 587 with a code gives
    // StartTls, and port 25 without one gives StartTlsIfOffered.
    mail.server.security = port == 465       ? platform::MailSecurity::ImplicitTls
                           : code.isEmpty() ? platform::MailSecurity::StartTlsIfOffered
                                            : platform::MailSecurity::StartTls;
    // Without a code the user name is left empty too, so the two are either both given or both
    // absent.
    mail.server.user = code.isEmpty() ? QString() : sender;
    mail.server.password = code;

    mail.message.fromAddress = sender;
    // With the user's own mailbox sender and recipient are the same address, so the test shows
    // both sending and arrival.
    mail.message.to = QStringList{email.trimmed()};
    mail.message.subject = QStringLiteral("测试邮件");
    mail.message.body = QStringLiteral("测试邮件，没有其他信息了。");
    mail.message.highPriority = true;
    return mail;
}

// Turns the kind of failure into a text the user can act on. The raw error text is passed on only
// for invalid input and, in part, for a refusal.
QString testMailNotice(const platform::MailResult& r)
{
    using platform::MailFailure;
    if (r.ok) return QStringLiteral("邮件发送成功！");
    QString why;
    switch (r.failure) {
    case MailFailure::InvalidInput: why = r.error; break; // already the program's own words
    case MailFailure::Security:
        why = QStringLiteral("邮件服务器没有提供加密连接（STARTTLS），或其证书未通过验证；邮箱授权密码没有发送。");
        break;
    case MailFailure::Refused: {
        // The server's own answer (its code and words) helps; curl's text before it does not.
        const QString marker = QStringLiteral("服务器答复：");
        // indexOf() gives -1 when the error carries no server answer; the general sentence then
        // stands alone.
        const qsizetype at = r.error.indexOf(marker);
        why = QStringLiteral("邮件服务器拒绝了请求，请检查邮箱地址和授权密码。");
        if (at >= 0) why += QStringLiteral("\r\n") + r.error.mid(at);
        break;
    }
    case MailFailure::Timeout: why = QStringLiteral("邮件服务器没有应答（超时）。"); break;
    case MailFailure::Cancelled: why = QStringLiteral("已取消。"); break;
    default: why = QStringLiteral("无法连接邮件服务器，请检查服务器地址和网络。");
    }
    return QStringLiteral("邮件发送失败！\r\n\r\n") + why;
}

// ---------------------------------------------------------------- the form

TF_Xtcs::TF_Xtcs(const FormContext& context)
    : ui::FormDialog(context.parent), dm_(context.dm), db_(context.db), s_(context.session)
{
    setObjectName(QStringLiteral("TF_Xtcs"));
    setWindowTitle(QStringLiteral("系统设置"));

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    // Created without a parent, because addTab() hands the page over to the tab widget, which then
    // owns it.
    cxTab1 = new QWidget;
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    cxTab2 = new QWidget;
    cxTab2->setObjectName(QStringLiteral("cxTab2"));
    cxTab3 = new QWidget;
    cxTab3->setObjectName(QStringLiteral("cxTab3"));
    cxPage->addTab(cxTab1, QStringLiteral("公司信息"));
    cxPage->addTab(cxTab2, QStringLiteral("系统参数"));
    cxPage->addTab(cxTab3, QStringLiteral("POS参数"));

    // The builders come first: they create the boxes, the link label and the mail buttons that the
    // connections and the action table below refer to.
    buildCompanyTab();
    buildSettingsTabs();

    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "取消(Esc)", this);
    btnDefault = ui::actionButton("btnDefault", "恢复默认系统设置", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPage, 1);
    layout->addLayout(buttons);

    // toggled also fires when a box is set by code, so the handlers run during showValues as well
    // and have to look at loading_.
    connect(chkCgyh, &QCheckBox::toggled, this, [this] { chkCgyhClick(); });
    connect(chkShtc, &QCheckBox::toggled, this, [this] { chkShtcClick(); });
    connect(comLx, &QComboBox::currentIndexChanged, this, [this] { comLxPropertiesChange(); });
    connect(lyxsqmm, &QLabel::linkActivated, this, [this] { lyxsqmmClick(); });

    auto* actions = new ui::FormActions(*this, xtcsActions);
    actions->setEnterMovesOn(true);
}

void TF_Xtcs::buildCompanyTab()
{
    auto* grid = new QGridLayout(cxTab1);
    // Each entry holds the address of a member pointer, so the loop can create the box and store
    // it in tname, tjc and the others at once.
    const struct {
        QLineEdit** box;
        const char* name;
        const char* caption;
        int length;
    } fields[] = {
        {&tname, "tname", "公司全名：", 64},
        {&tjc, "tjc", "公司简名：", 32},
        {&ttele, "ttele", "联系电话：", 32},
        {&tlxr, "tlxr", "联系人：", 32},
        {&taddress, "taddress", "联系地址：", 100},
    };
    int row = 0;
    for (const auto& f : fields) {
        *f.box = new QLineEdit(cxTab1);
        (*f.box)->setObjectName(latin(f.name));
        (*f.box)->setMaxLength(f.length);
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), cxTab1), row, 0);
        grid->addWidget(*f.box, row++, 1);
    }
    // After the loop row is the first unused one; giving it all the spare height keeps the five
    // lines together at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

// Creates one widget per entry of xtcsControls and places it by its place value. The third tab has
// two columns: the till settings on the left, the mail group above the payment group on the right.
void TF_Xtcs::buildSettingsTabs()
{
    auto* settingsGrid = new QGridLayout(cxTab2);
    auto* posPage = new QVBoxLayout;
    auto* posGrid = new QGridLayout;
    posPage->addLayout(posGrid);
    auto* columns3 = new QHBoxLayout(cxTab3);
    columns3->addLayout(posPage, 1);
    auto* right = new QVBoxLayout;
    columns3->addLayout(right, 1);

    RzGroupBox_Wx = new QGroupBox(QStringLiteral("微信支付宝参数"), cxTab3);
    RzGroupBox_Wx->setObjectName(QStringLiteral("RzGroupBox_Wx"));
    auto* wx = new QGridLayout(RzGroupBox_Wx);
    wx->addWidget(new QLabel(QStringLiteral("微信支付宝参数只有系统管理员可以使用"), RzGroupBox_Wx), 0, 0, 1, 3);

    // wxRow starts at 1 because row 0 of the payment group holds the notice for administrators.
    int settingsCount = 0, posRow = 0, wxRow = 1;
    // Outlives the single pass so that a sameLine entry can join the line of the entry before it.
    // The first entry of the list must therefore not be a sameLine one, or this would still be
    // null.
    QHBoxLayout* line = nullptr;
    for (const Control& c : xtcsControls) {
        QWidget* parent = c.place == Settings ? cxTab2 : c.place == Pos ? cxTab3 : static_cast<QWidget*>(RzGroupBox_Wx);
        QWidget* w = nullptr;
        switch (c.kind) {
        case Kind::Check:
        case Kind::IntCheck: w = new QCheckBox(QString::fromUtf8(c.caption), parent); break;
        case Kind::Choice: {
            auto* box = new QComboBox(parent);
            // The position of an item is the number stored in the column, so items may be added at
            // the end but not reordered.
            box->addItems(QString::fromUtf8(c.items).split(QLatin1Char('|')));
            w = box;
            break;
        }
        case Kind::Number: {
            auto* box = new ui::CurrencyEdit(parent);
            box->setDecimals(4);
            w = box;
            break;
        }
        case Kind::Digit:
        case Kind::TwoDigits: {
            auto* box = new QLineEdit(parent);
            box->setMaxLength(c.kind == Kind::Digit ? 1 : 2);
            // Lets an empty box through as well, which numberFrom later reads as 0.
            box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
            box->setMaximumWidth(40);
            w = box;
            break;
        }
        case Kind::Text: {
            auto* box = new QLineEdit(parent);
            box->setMaxLength(c.length);
            w = box;
            break;
        }
        case Kind::Account: {
            auto* box = new QComboBox(parent);
            // The box is still empty here; showAccount fills it at each showing, so a minimum
            // width keeps it from being laid out too narrow.
            box->setMinimumContentsLength(12);
            w = box;
            break;
        }
        }
        w->setObjectName(latin(c.name));
        if (c.hint) w->setToolTip(QString::fromUtf8(c.hint));
        // showValues and readControls find the widget again under this name and cast it without a
        // check, relying on the class chosen above for its kind.
        controls_.insert(latin(c.name), w);

        if (!c.sameLine) {
            line = new QHBoxLayout;
            if (c.place == Settings) {
                // Three lines side by side: with settingsCount 7 the line goes to row 2, column 1.
                // A sameLine entry does not count, as it takes no cell of its own.
                settingsGrid->addLayout(line, settingsCount / 3, settingsCount % 3);
                ++settingsCount;
            } else if (c.place == Pos) {
                posGrid->addLayout(line, posRow++, 0);
            } else {
                wx->addLayout(line, wxRow++, 0, 1, 3);
            }
        }
        // A check box shows the caption as its own text, and an entry without a caption gets no
        // label.
        const bool labelled = c.caption && c.kind != Kind::Check && c.kind != Kind::IntCheck;
        if (labelled) line->addWidget(new QLabel(QString::fromUtf8(c.caption), parent));
        line->addWidget(w, c.kind == Kind::Text ? 1 : 0);
        if (c.suffix) line->addWidget(new QLabel(QString::fromUtf8(c.suffix), parent));
        // Only the entry that opens a line adds the stretch. A Text box gets none, as it takes the
        // free width itself.
        if (!c.sameLine && c.kind != Kind::Text) line->addStretch();
    }
    settingsGrid->setRowStretch(settingsCount / 3 + 1, 1);

    // Members for the controls the form handles by name. The names must match the list:
    // qobject_cast gives null for one that is not found, and the connections in the constructor
    // need real boxes.
    chkCgyh = qobject_cast<QCheckBox*>(controls_.value(QStringLiteral("chkCgyh")));
    chkShtc = qobject_cast<QCheckBox*>(controls_.value(QStringLiteral("chkShtc")));
    chkSprk = qobject_cast<QCheckBox*>(controls_.value(QStringLiteral("chkSprk")));
    chkSpck = qobject_cast<QCheckBox*>(controls_.value(QStringLiteral("chkSpck")));
    comXsjgts = qobject_cast<QComboBox*>(controls_.value(QStringLiteral("comXsjgts")));

    // Built apart from the list, because the loops over xtcsControls would show the stored value
    // in its box.
    tkey = new QLineEdit(RzGroupBox_Wx);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setMaxLength(50);
    tkey->setEchoMode(QLineEdit::Password);
    tkey->setToolTip(QString::fromUtf8(secretHint));
    auto* keyLine = new QHBoxLayout;
    keyLine->addWidget(new QLabel(QStringLiteral("商户KEY："), RzGroupBox_Wx));
    keyLine->addWidget(tkey, 1);
    keyLine->addWidget(new QLabel(QStringLiteral("申请微信支付时由微信服务商分配的商户密钥"), RzGroupBox_Wx));
    wx->addLayout(keyLine, wxRow++, 0, 1, 3);

    buildTillTab(posPage);
    buildMailGroup(right);
    right->addWidget(RzGroupBox_Wx);
    right->addStretch();
}

// Creates the boxes for qvd_tarvtill below the controls from the list. These are not part of
// xtcsControls, so a new one must also be added to showValues, readControls, loadSystemSettings
// and writeTill.
void TF_Xtcs::buildTillTab(QVBoxLayout* page)
{
    auto* grid = new QGridLayout;
    page->addLayout(grid);
    int row = 0;
    // Adds a labelled box as the next row and returns the label, so that a caller can hide both.
    // The row is advanced only with the second widget, which keeps label and box side by side.
    const auto combo = [&](QComboBox** box, const char* name, const char* caption, const QStringList& items) {
        *box = new QComboBox(cxTab3);
        (*box)->setObjectName(latin(name));
        (*box)->addItems(items);
        auto* label = new QLabel(QString::fromUtf8(caption), cxTab3);
        grid->addWidget(label, row, 0);
        grid->addWidget(*box, row++, 1);
        return label;
    };
    // A box for digits only. The prefixes are kept as text, so 02 stays 02, while the decimals are
    // read as numbers.
    const auto digits = [&](QLineEdit** box, const char* name, const char* caption, int length) {
        *box = new QLineEdit(cxTab3);
        (*box)->setObjectName(latin(name));
        (*box)->setMaxLength(length);
        (*box)->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), *box));
        grid->addWidget(new QLabel(QString::fromUtf8(caption), cxTab3), row, 0);
        grid->addWidget(*box, row++, 1);
    };
    combo(&comQxjk, "comQxjk", "钱箱接口：", {QStringLiteral("无"), QStringLiteral("接小票机USB"), QStringLiteral("接小票机LPT ")});
    QLabel* qxzl = combo(&comQxzl, "comQxzl", "钱箱指令：",
                         {QStringLiteral("无"), QStringLiteral("2,77"), QStringLiteral("27,112,0,128,128"), QStringLiteral("7,28")});
    // Hidden together with its box, yet the box is still filled and read, so a stored index that
    // is in its list passes through a save unchanged.
    qxzl->hide();
    comQxzl->hide();
    chkDkqx = new QCheckBox(QStringLiteral("结帐时自动打开钱箱"), cxTab3);
    chkDkqx->setObjectName(QStringLiteral("chkDkqx"));
    grid->addWidget(chkDkqx, row++, 1);
    QStringList ports{QStringLiteral("无")};
    // Item 0 means none, so the stored number equals the port number: pos_kxjk 3 is COM3.
    for (int i = 1; i <= 8; ++i) ports << QStringLiteral("COM%1").arg(i);
    combo(&comKxjk, "comKxjk", "客显接口：", ports);
    combo(&comTmlx, "comTmlx", "条码类型：",
          {QStringLiteral("无"), QStringLiteral("数量(13位)"), QStringLiteral("金额(13位)"), QStringLiteral("数量+金额(18位)"),
           QStringLiteral("数量+单价(18位)"), QStringLiteral("金额+数量(18位)"), QStringLiteral("单价+数量(18位)")});
    digits(&tjzqz, "tjzqz", "计重商品前缀：", 2);
    digits(&tjsqz, "tjsqz", "计数商品前缀：", 2);
    digits(&tjews, "tjews", "金额小数位数：", 1);
    digits(&tdjws, "tdjws", "单价小数位数：", 1);
    digits(&tzlws, "tzlws", "重量小数位数：", 1);
    page->addStretch();
}

// Creates the controls for qvd_email. Their values are also read while the group is hidden, so the
// group must be built for every operator.
void TF_Xtcs::buildMailGroup(QVBoxLayout* page)
{
    RzGroupBox_EMail = new QGroupBox(QStringLiteral("邮件自动发送    只有系统管理员可以使用"), cxTab3);
    RzGroupBox_EMail->setObjectName(QStringLiteral("RzGroupBox_EMail"));
    auto* grid = new QGridLayout(RzGroupBox_EMail);
    int row = 0;

    comLx = new QComboBox(RzGroupBox_EMail);
    comLx->setObjectName(QStringLiteral("comLx"));
    // The item index is stored in e_lx and tested as 0, 1 and 2 by the checks, the save and the
    // test mail, so the order is fixed.
    comLx->addItems({QStringLiteral("无"), QStringLiteral("我有邮箱授权密码"), QStringLiteral("使用公共邮箱发送")});
    grid->addWidget(new QLabel(QStringLiteral("邮箱类型："), RzGroupBox_EMail), row, 0);
    grid->addWidget(comLx, row++, 1, 1, 2);

    auto* smtpLabel = new QLabel(QStringLiteral("SMTP邮件服务器："), RzGroupBox_EMail);
    tsmtp = new QLineEdit(RzGroupBox_EMail);
    tsmtp->setObjectName(QStringLiteral("tsmtp"));
    tsmtp->setMaxLength(64);
    btnMenu = ui::actionButton("btnMenu", "...", RzGroupBox_EMail);
    btnMenu->setMaximumWidth(30);
    grid->addWidget(smtpLabel, row, 0);
    grid->addWidget(tsmtp, row, 1);
    grid->addWidget(btnMenu, row++, 2);

    PopupMenu_EMail = new QMenu(this);
    PopupMenu_EMail->setObjectName(QStringLiteral("PopupMenu_EMail"));
    const struct {
        const char* name;
        const char* caption;
        const char* host;
    } presets[] = {
        {"btnT1", "163邮箱SMTP(&X)", "smtp.163.com"},
        {"btnU1", "QQ邮箱SMTP(&Y)", "smtp.qq.com"},
        {"btnV1", "新浪邮箱SMTP(&Z)", "smtp.sina.com"},
    };
    for (const auto& p : presets) {
        QAction* a = PopupMenu_EMail->addAction(QString::fromUtf8(p.caption));
        a->setObjectName(latin(p.name));
        // The host is copied into the handler, because the table of presets is gone by the time
        // the user picks an entry.
        connect(a, &QAction::triggered, this, [this, host = latin(p.host)] { tsmtp->setText(host); });
    }

    auto* codeLabel = new QLabel(QStringLiteral("邮箱授权密码："), RzGroupBox_EMail);
    tsqpwd = new QLineEdit(RzGroupBox_EMail);
    tsqpwd->setObjectName(QStringLiteral("tsqpwd"));
    tsqpwd->setMaxLength(32);
    tsqpwd->setEchoMode(QLineEdit::Password);
    tsqpwd->setToolTip(QString::fromUtf8(secretHint));
    grid->addWidget(codeLabel, row, 0);
    grid->addWidget(tsqpwd, row++, 1, 1, 2);
    // The widgets that concern only the user's own server; comLxPropertiesChange shows and hides
    // them together.
    serverRow_ = {smtpLabel, tsmtp, btnMenu, codeLabel, tsqpwd};

    temail = new QLineEdit(RzGroupBox_EMail);
    temail->setObjectName(QStringLiteral("temail"));
    temail->setMaxLength(64);
    grid->addWidget(new QLabel(QStringLiteral("邮箱完整地址："), RzGroupBox_EMail), row, 0);
    grid->addWidget(temail, row++, 1, 1, 2);

    for (int i = 0; i < 4; ++i) {
        chkFj[size_t(i)] = new QCheckBox(QString::fromUtf8(mailAttachmentCaptions[i]), RzGroupBox_EMail);
        chkFj[size_t(i)]->setObjectName(QStringLiteral("chkFj%1").arg(i + 1));
        // Fills two rows of two, starting in column 1: index 1 goes to the first row, column 2,
        // and index 2 to the second row, column 1.
        grid->addWidget(chkFj[size_t(i)], row + i / 2, 1 + i % 2);
    }
    // The loop did not advance row, so the two rows it used are skipped here.
    row += 2;

    grid->addWidget(new QLabel(QStringLiteral("自动发送数据方式："), RzGroupBox_EMail), row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("每天第一次登录系统后发送前一天"), RzGroupBox_EMail), row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("的数据到指定的邮箱。"), RzGroupBox_EMail), row++, 0, 1, 3);
    // The link target only makes the label clickable; the handler ignores it and opens its own
    // file.
    lyxsqmm = new QLabel(QStringLiteral("<a href=\"readme3\">如何申请邮箱授权密码</a>"), RzGroupBox_EMail);
    lyxsqmm->setObjectName(QStringLiteral("lyxsqmm"));
    grid->addWidget(lyxsqmm, row++, 0, 1, 3);
    btnEmail = ui::actionButton("btnEmail", "发送测试邮件(仅测试,不含附件)", RzGroupBox_EMail);
    grid->addWidget(btnEmail, row++, 0, 1, 3);
    page->addWidget(RzGroupBox_EMail);
}

// Reloads everything from the database at each call, so unsaved input from an earlier showing is
// dropped. The mail and payment groups are hidden from operators without the administrator role,
// but are still filled and saved with the rest.
void TF_Xtcs::FormActivate()
{
    const bool admin = s_.operatorRoleNo == QLatin1String(administratorRole);
    RzGroupBox_Wx->setVisible(admin);
    RzGroupBox_EMail->setVisible(admin);
    cxPage->setCurrentWidget(cxTab1);
    comXsjgts->setEnabled(true);
    showValues(loadSystemSettings(db_));
}

void TF_Xtcs::showValues(const SystemSettings& v)
{
    loading_ = true; // the binding boxes keep what was stored
    // The base for readControls: it carries what no box shows, such as the stored secrets and the
    // switch states at loading, through to the save.
    loaded_ = v;
    tname->setText(v.c_name);
    tjc->setText(v.c_jc);
    ttele->setText(v.c_tele);
    tlxr->setText(v.c_lxr);
    taddress->setText(v.c_address);

    for (const Control& c : xtcsControls) {
        // The casts below need the widget class that buildSettingsTabs chose for the same kind.
        QWidget* w = controls_.value(latin(c.name));
        const QVariant value = v.xtcs.value(latin(c.column));
        switch (c.kind) {
        case Kind::Check:
        case Kind::IntCheck: static_cast<QCheckBox*>(w)->setChecked(value.toInt() != 0); break;
        // An index beyond the last item leaves the box without a selection; readControls then
        // reads the -1 as 0.
        case Kind::Choice: static_cast<QComboBox*>(w)->setCurrentIndex(value.toInt()); break;
        case Kind::Number: static_cast<ui::CurrencyEdit*>(w)->setValue(value.toDouble()); break;
        case Kind::Digit:
        case Kind::TwoDigits: static_cast<QLineEdit*>(w)->setText(QString::number(value.toInt())); break;
        case Kind::Text: static_cast<QLineEdit*>(w)->setText(value.toString()); break;
        case Kind::Account: showAccount(*static_cast<QComboBox*>(w), value.toString()); break;
        }
    }

    comQxjk->setCurrentIndex(v.pos_qxjk);
    comQxzl->setCurrentIndex(v.pos_jkzl);
    chkDkqx->setChecked(v.pos_dkqx);
    comKxjk->setCurrentIndex(v.pos_kxjk);
    comTmlx->setCurrentIndex(v.pos_tmlx);
    tjzqz->setText(v.pos_jzqz);
    tjsqz->setText(v.pos_jsqz);
    tjews->setText(QString::number(v.pos_jews));
    tdjws->setText(QString::number(v.pos_djws));
    tzlws->setText(QString::number(v.pos_zlws));

    comLx->setCurrentIndex(v.e_lx);
    tsmtp->setText(v.e_smtp);
    temail->setText(v.e_email);
    for (size_t i = 0; i < 4; ++i) chkFj[i]->setChecked(v.e_fj[i]);
    // The secrets never come back into a box: a blank box keeps what is stored.
    tkey->clear();
    tsqpwd->clear();
    showSecretHints();
    // Called directly, because currentIndexChanged is not sent when the new index equals the old
    // one, and the server row would then keep its previous visibility.
    comLxPropertiesChange();
    // From here on ticks come from the user, and the two binding boxes act on each other again.
    loading_ = false;
}

// Matches by name, not by position. findText() gives -1 for a name no longer in qvd_yhzh, which is
// raised to 0, the blank entry; a save after that stores an empty name.
void TF_Xtcs::showAccount(QComboBox& box, const QString& account)
{
    // Emptied first, because the form fills the same box again at each showing and the names would
    // otherwise pile up.
    box.clear();
    box.addItem(QString());
    RowSet rs = openSelect(db_, QStringLiteral("SELECT yh_name FROM qvd_yhzh ORDER BY id"));
    while (rs.next()) box.addItem(rs.text(QStringLiteral("yh_name")));
    // An account since deleted is no longer offered: the box then names none.
    box.setCurrentIndex(std::max(0, box.findText(account)));
}

// Tells only whether a secret is stored, so the user knows that a blank box does not mean a
// missing key or code.
void TF_Xtcs::showSecretHints()
{
    const auto hint = [](bool stored) { return stored ? QStringLiteral("已保存，不修改请留空") : QString(); };
    tkey->setPlaceholderText(hint(!loaded_.storedKey.isEmpty()));
    tsqpwd->setPlaceholderText(hint(!loaded_.storedSqpwd.isEmpty()));
}

SystemSettings TF_Xtcs::readControls() const
{
    // Starts from the loaded values, so members without a box keep them and only what the user can
    // edit is replaced.
    SystemSettings v = loaded_;
    v.c_name = tname->text();
    v.c_jc = tjc->text();
    v.c_tele = ttele->text();
    v.c_lxr = tlxr->text();
    v.c_address = taddress->text();

    for (const Control& c : xtcsControls) {
        QWidget* w = controls_.value(latin(c.name));
        QVariant value;
        switch (c.kind) {
        case Kind::Check:
        case Kind::IntCheck: value = static_cast<QCheckBox*>(w)->isChecked() ? 1 : 0; break;
        case Kind::Choice: value = std::max(0, static_cast<QComboBox*>(w)->currentIndex()); break;
        case Kind::Number: value = static_cast<ui::CurrencyEdit*>(w)->value(); break;
        case Kind::Digit:
        case Kind::TwoDigits: value = numberFrom(static_cast<QLineEdit*>(w)->text()); break;
        case Kind::Text: value = static_cast<QLineEdit*>(w)->text(); break;
        // The name shown is the value stored, not the item index, since the list of accounts can
        // change between two showings.
        case Kind::Account: value = static_cast<QComboBox*>(w)->currentText(); break;
        }
        v.xtcs.insert(latin(c.column), value);
    }
    // Holds only a key typed now; the stored one stays in storedKey beside it. The save tells
    // "unchanged" from "new" by this field being blank.
    v.cs_key = tkey->text();

    v.pos_qxjk = std::max(0, comQxjk->currentIndex());
    v.pos_jkzl = std::max(0, comQxzl->currentIndex());
    v.pos_dkqx = chkDkqx->isChecked();
    v.pos_kxjk = std::max(0, comKxjk->currentIndex());
    v.pos_tmlx = std::max(0, comTmlx->currentIndex());
    v.pos_jzqz = tjzqz->text();
    v.pos_jsqz = tjsqz->text();
    v.pos_jews = numberFrom(tjews->text());
    v.pos_djws = numberFrom(tdjws->text());
    v.pos_zlws = numberFrom(tzlws->text());

    v.e_lx = std::max(0, comLx->currentIndex());
    v.e_smtp = tsmtp->text();
    v.e_sqpwd = tsqpwd->text();
    v.e_email = temail->text();
    for (size_t i = 0; i < 4; ++i) v.e_fj[i] = chkFj[i]->isChecked();
    return v;
}

// Closes the dialog only after a successful save; otherwise it stays open with the user's input. A
// declined question shows no further notice.
bool TF_Xtcs::saveValue()
{
    ui::MessagePrompter ask;
    const SettingsSaveOutcome r = saveSystemSettings(db_, readControls(), ask);
    // Unticks the declined switch, so the next attempt does not ask the same question again.
    if (r.stockInDeclined) chkSprk->setChecked(false);
    if (r.stockOutDeclined) chkSpck->setChecked(false);
    if (!r.refusal.isEmpty()) ui::msg().notice(r.refusal);
    if (!r.saved) return false;
    accept();
    return true;
}

namespace {

// The new settings take effect at once, the timers of the main window included.
void applySettings(Db& db, Session& s, QWidget* parent)
{
    loadSystemParameters(db, s);
    // Gives null when the parent is not the main window; then only the session is refreshed.
    if (auto* main = qobject_cast<TF_MainForm*>(parent)) main->applyTimerSettings();
}

} // namespace

void TF_Xtcs::btnOKClick()
{
    // The session is refreshed only after a save; a refused or declined one leaves the running
    // settings as they are.
    if (saveValue()) applySettings(db_, s_, parentWidget());
}

void TF_Xtcs::btnCancelClick()
{
    reject();
}

void TF_Xtcs::btnDefaultClick()
{
    ui::MessagePrompter ask;
    const ResetOutcome r = resetSystemSettings(db_, ask);
    if (!r.refusal.isEmpty()) ui::msg().notice(r.refusal);
    if (!r.reset) return;
    // Loads the defaults into the boxes and into loaded_. Without it the form would still hold the
    // old values and the next OK would write them back.
    FormActivate();
    // Must follow FormActivate, which turns to the first tab.
    cxPage->setCurrentWidget(cxTab2);
    applySettings(db_, s_, parentWidget());
    ui::msg().notice(QStringLiteral("默认系统设置已恢复！"));
}

// With its partner below it keeps one rule: chkShtc may be ticked only while chkCgyh is. Unticking
// this box unticks the other. The resulting signal calls chkShtcClick, which does nothing for an
// unticked box, so the two do not chase each other.
void TF_Xtcs::chkCgyhClick()
{
    if (!loading_ && !chkCgyh->isChecked()) chkShtc->setChecked(false);
}

void TF_Xtcs::chkShtcClick()
{
    // While loading, nothing is adjusted: a stored pair that breaks the rule is shown as stored
    // until the user changes a tick.
    if (!loading_ && chkShtc->isChecked()) chkCgyh->setChecked(true);
}

void TF_Xtcs::comLxPropertiesChange()
{
    // True for "none" as well, so the server boxes disappear only with the public mailbox. Hidden
    // boxes keep their text, which is read and saved as usual.
    const bool ownServer = comLx->currentIndex() != 2;
    for (QWidget* w : serverRow_) w->setVisible(ownServer);
}

void TF_Xtcs::btnMenuClick()
{
    // The point (0, height) is the lower left corner of the button, so the menu opens right below
    // it.
    PopupMenu_EMail->popup(btnMenu->mapToGlobal(QPoint(0, btnMenu->height())));
}

void TF_Xtcs::lyxsqmmClick()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(dm_.folder().file(QStringLiteral("readme3.htm"))));
}

// Tests what the boxes hold now, saved or not, and changes no setting in the database. Sending
// runs in a worker thread while a local event loop keeps the progress dialog alive.
void TF_Xtcs::btnEmailClick()
{
    const int kind = comLx->currentIndex();
    // Covers both "none" and the -1 of a box without a selection.
    if (kind <= 0) return;
    const bool hasCode = !tsqpwd->text().trimmed().isEmpty() || !loaded_.storedSqpwd.isEmpty();
    if (QString r = checkMailFields(kind, temail->text(), tsmtp->text(), hasCode); !r.isEmpty()) {
        ui::msg().notice(r);
        return;
    }
    // A typed code goes before the stored one, which is decrypted only when it is needed.
    const QString code = !tsqpwd->text().trimmed().isEmpty()
                             ? tsqpwd->text().trimmed()
                             : platform::SecretBox(secretKeyFileFor(db_)).reveal(loaded_.storedSqpwd);
    // The public mailbox is loaded only for type 2, because loading it may write the ini file.
    TestMail mail = testMailFor(kind, temail->text(), tsmtp->text(), code, kind == 2 ? loadPublicMailbox(db_) : PublicMailbox{});
    mail.server.caFile = mailCaFile(db_);

    // The dialog stays while the server answers; its cancel ends the wait at the next poll.
    QProgressDialog progress(QStringLiteral("正在发送测试邮件，请稍候……"), QStringLiteral("取消"), 0, 0, this);
    progress.setObjectName(QStringLiteral("mailProgress"));
    progress.setWindowTitle(QString::fromUtf8(ui::noticeCaption));
    progress.setWindowModality(Qt::WindowModal);
    // Shows the dialog at once; by default a progress dialog waits a few seconds before it
    // appears.
    progress.setMinimumDuration(0);
    progress.show();
    // Set in the window's thread and read in the worker's, hence atomic. Both lambdas share
    // ownership, so the flag lives as long as either of them needs it.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    connect(&progress, &QProgressDialog::canceled, this, [cancelled] { *cancelled = true; });
    QFutureWatcher<platform::MailResult> watcher;
    QEventLoop wait;
    // Connected before the future is set, so that even a very quick end is not missed.
    connect(&watcher, &QFutureWatcher<platform::MailResult>::finished, &wait, &QEventLoop::quit);
    // The mail is copied into the task, which therefore touches no widget and no member of the
    // form from the other thread.
    watcher.setFuture(QtConcurrent::run([mail, cancelled] {
        return platform::sendMail(mail.server, mail.message, [cancelled] { return cancelled->load(); });
    }));
    // A quit() that arrives before exec() has no effect, so the loop is entered only while the
    // work is still running.
    if (!watcher.isFinished()) wait.exec();
    const platform::MailResult result = watcher.result();
    // QProgressDialog also sends canceled when it is closed. The result has been taken by then, so
    // the flag set by this no longer changes anything.
    progress.close();

    ui::msg().notice(testMailNotice(result));
}

} // namespace tarv::shell
