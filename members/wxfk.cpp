/*
 * Charges a customer's payment code or asks after an order, and shows the log of those requests.
 * TF_Wxfk takes the document, amount and merchant keys from the session. Its run() hands them to
 * exchangePayment behind a progress window, then logs the result with logPayExchange and puts a
 * confirmed amount back into the session. TF_Wxcx reads the same table through payLogQuery, whose
 * payment-kind filter depends on the trade type that logPayExchange wrote. Its searches, date
 * changes and deletions all go through btnSearch1Click, which reopens the query and refreshes the
 * buttons.
 */
#include "members/wxfk.h"

#include "foundation/services/oplog.h"
#include "foundation/services/payment.h"
#include "foundation/services/rounding.h"
#include "members/sms_send.h"
#include "platform/net/http.h"
#include "ui/background.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/listform.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace tarv::members {

using namespace foundation;
using ui::GridColumn;
using ui::GridFooter;

namespace {

constexpr auto merchantApi = "https://api.mch.weixin.qq.com";

// Curl's own words stay in the log; the cashier reads what went wrong.
QString failureWords(const platform::HttpResult& r)
{
    // Refused carries the HTTP status into the text. Failures without a case of their own fall to
    // the default, which points the cashier to the network and the certificates.
    switch (r.failure) {
    case platform::HttpFailure::Timeout: return QStringLiteral("连接微信支付平台超时");
    case platform::HttpFailure::Refused: return QStringLiteral("微信支付平台拒绝了请求（") + QString::number(r.status) + QStringLiteral("）");
    case platform::HttpFailure::Cancelled: return QStringLiteral("已取消");
    case platform::HttpFailure::InvalidInput: return QStringLiteral("微信支付平台地址无效");
    default: return QStringLiteral("无法连接微信支付平台，请检查网络和证书");
    }
}

// The err_code column of the log. When the reply failed one of the checks, a word for that failure
// is stored, or the return_code of an unsigned reply; the service's own err_code is taken only
// from a verified reply.
QString logCode(const PayExchange& e)
{
    switch (e.standing) {
    case ReplyStanding::Unreadable: return QStringLiteral("NOREPLY");
    case ReplyStanding::Unsigned: return e.reply.value("return_code");
    case ReplyStanding::Forged: return QStringLiteral("SIGNERROR");
    case ReplyStanding::OtherOrder: return QStringLiteral("ORDERMISMATCH");
    case ReplyStanding::Verified: break;
    }
    return e.reply.value("err_code");
}

} // namespace

// Reads the file anew on each call, so a changed setting applies to the next request. The default
// host serves only when the url key is absent: a key present but blank gives an empty url, which
// exchangePayment refuses as an invalid address. Connect and read seconds keep the struct's
// defaults.
PayEndpoint loadPayEndpoint(const Db& db)
{
    QSettings ini(smsGatewayFile(db), QSettings::IniFormat);
    PayEndpoint e;
    e.url = ini.value(QStringLiteral("wxpay/url"), QString::fromLatin1(merchantApi)).toString().trimmed();
    while (e.url.endsWith(QLatin1Char('/'))) e.url.chop(1);
    e.caFile = ini.value(QStringLiteral("wxpay/cafile")).toString().trimmed();
    // The upper bound is connect plus read, 90 + 90 = 180 seconds. A value of 600 becomes 180,
    // while 0, or text that is no number, becomes 1.
    e.totalSeconds = std::clamp(ini.value(QStringLiteral("wxpay/timeout"), e.totalSeconds).toInt(), 1, e.connectSeconds + e.readSeconds);
    return e;
}

// Returns a filled PayExchange whatever happens, without throwing work back to the caller: a
// refused code, a bad address or a failed connection shows in message, standing and
// transportError, with confirmed left to what the reply proves.
PayExchange exchangePayment(const PayEndpoint& endpoint, const PayMerchant& merchant, PayCall call, const QString& docNo,
                            const QString& authCode, double yuan, const std::function<bool()>& cancelled)
{
    PayExchange e;
    e.call = call;
    e.docNo = docNo;
    e.merchantId = merchant.merchantId;
    const bool query = call == PayCall::OrderQuery;
    // What the reply is held against further down: the document number and the fee in fen, so
    // 12.50 yuan is compared as 1250.
    const PayOrder order{docNo, totalFeeOf(yuan)};
    // Leaves before anything is built, signed or sent; standing keeps its initial Unreadable and
    // confirmed stays 0. A query carries no code and skips this.
    if (!query && !paymentCodeSendable(authCode)) {
        e.message = QString::fromUtf8(paymentCodeRefusedText);
        return e;
    }
    const QString nonce = makeNonceStr();
    if (query) {
        e.request = orderQueryRequest(merchant, docNo, nonce);
    } else {
        // Set for a payment only. For a query both stay empty, and logPayExchange takes the fee
        // from the reply instead.
        e.authCode = authCode;
        e.fee = order.fee;
        e.request = micropayRequest(merchant, authCode, docNo, yuan, nonce);
    }
    // Only the service's own HTTPS address: the key's signatures go nowhere else.
    const QUrl url(endpoint.url);
    platform::HttpResult result;
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.path().isEmpty()) {
        result.failure = platform::HttpFailure::InvalidInput;
    } else {
        platform::HttpPost post;
        post.url = endpoint.url + (query ? QStringLiteral("/pay/orderquery") : QStringLiteral("/pay/micropay"));
        post.contentType = "application/x-www-form-urlencoded; charset=UTF-8";
        post.headers = {"Content-Encoding: UTF-8"};
        // The byte order mark goes out with the body but is not part of e.request.body, so the
        // text shown to the cashier does not contain it.
        post.body = QByteArray("\xEF\xBB\xBF") + e.request.body.toUtf8();
        post.timeoutSeconds = endpoint.connectSeconds;
        post.readTimeoutSeconds = endpoint.readSeconds;
        post.totalSeconds = endpoint.totalSeconds;
        post.caFile = endpoint.caFile;
        result = platform::httpPost(post, cancelled);
    }
    // A transport failure does not end the function. Whatever bytes arrived, even none, still go
    // through the steps below, so standing and message are set in this case too.
    if (!result.ok) e.transportError = failureWords(result);
    QByteArray bytes = result.reply;
    // A leading byte order mark is cut off before the bytes are both shown and parsed.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.mid(3);
    e.replyText = QString::fromUtf8(bytes);
    e.reply = readPayReply(bytes, merchant.apiKey, e.request.sign);
    // The standing, the message and the confirmed amount are judged against the same order and the
    // same kind of call; change the arguments of one and the three can disagree.
    e.standing = replyStanding(e.reply, query, order);
    e.message = query ? orderQueryMessage(e.reply, order) : micropayMessage(e.reply, order);
    e.confirmed = confirmedYuan(e.reply, query, order);
    return e;
}

// Writes one row for a payment or a query, successful or not. Fields of the reply enter the row
// only when its standing is Verified; otherwise trade type, transaction number and end time stay
// empty.
void logPayExchange(Db& db, const Session& s, const PayExchange& e)
{
    const bool query = e.call == PayCall::OrderQuery;
    const bool trusted = e.standing == ReplyStanding::Verified;
    const QString replyFee = trusted ? e.reply.value("total_fee") : QString();
    // A payment logs the fee it asked for, even if it failed. A query logs the fee the service
    // reported, and without a verified reply the empty text turns into 0 in toLongLong.
    const QString fee = query ? replyFee : e.fee;
    // The service names WeChat's trade types plainly (MICROPAY); the log tells WeChat from Alipay.
    const QString tradeType = trusted && !e.reply.value("trade_type").isEmpty()
                                  ? QStringLiteral("weixin.") + e.reply.value("trade_type").toLower()
                                  : QString();
    // The document number fills both gl_djh and out_trade_no. A transport error takes the place of
    // the message in err_msg. The format of wx_time matters: payLogQuery compares it as text.
    execSql(db,
            QStringLiteral("INSERT INTO qvd_wxfk (gl_djh, auth_code, out_trade_no, total_fee, refund_fee, mch_create_ip, service, err_code, "
                           "err_msg, trade_type, transaction_id, mch_id, time_end, wx_flag, wx_time, a_name) "
                           "VALUES (?, ?, ?, ?, 0, '127.0.0.1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {e.docNo, e.authCode, e.docNo, fee.toLongLong(), query ? QStringLiteral("orderquery") : QStringLiteral("micropay"),
             logCode(e), e.transportError.isEmpty() ? e.message : e.transportError, tradeType,
             trusted ? e.reply.value("transaction_id") : QString(), e.merchantId,
             trusted ? e.reply.value("time_end") : QString(), query ? QStringLiteral("查询") : QStringLiteral("收款"),
             s.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), s.operatorName});
}

SqlCondition payLogQuery(const QString& from, const QString& to, const QString& key, int kind)
{
    // Times are compared as text: a bare start day sorts before any time on that day, and the end
    // day is extended to its last second. Dividing by 100.0 rather than 100 keeps the fen, so 1250
    // reads 12.5; a null fee counts as 0.
    SqlCondition q{QStringLiteral("SELECT *, coalesce(total_fee,0)/100.0 AS xsje, coalesce(refund_fee,0)/100.0 AS thje FROM qvd_wxfk "
                                  "WHERE wx_time>=? AND wx_time<=?"),
                   {from, to + QStringLiteral(" 23:59:59")}};
    if (!key.isEmpty()) {
        // instr takes % and _ in the key literally, which LIKE would not. The key is bound twice,
        // once for each placeholder, after the two dates.
        q.text += QStringLiteral(" AND (instr(lower(gl_djh), lower(?))>0 OR instr(lower(a_name), lower(?))>0)");
        q.values << key << key;
    }
    // Rows without a trade type count as WeChat, because logPayExchange leaves it empty for
    // replies that were not verified. Without this, failed requests would vanish from the WeChat
    // view. Kind 0 adds no condition.
    if (kind == 1) q.text += QStringLiteral(" AND (coalesce(trade_type,'')='' OR instr(lower(trade_type),'weixin')>0)");
    if (kind == 2) q.text += QStringLiteral(" AND instr(lower(trade_type),'alipay')>0");
    q.text += QStringLiteral(" ORDER BY id DESC");
    return q;
}

// ---------------------------------------------------------------- 微信收款

namespace {

// The control names repeat those the constructor gives its buttons; keep the two in step.
const std::vector<ui::FormAction<TF_Wxfk>> wxfkActions = {
    {.control = "btnFk", .keys = {Qt::Key_F5}, .run = &TF_Wxfk::btnFkClick},
    {.control = "btnFkcx", .keys = {Qt::Key_F6}, .enabled = &TF_Wxfk::queryShown, .run = &TF_Wxfk::btnFkcxClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Wxfk::btnCancelClick},
};

} // namespace

TF_Wxfk::TF_Wxfk(const shell::FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Wxfk"));
    setWindowTitle(QStringLiteral("微信收款"));
    resize(560, 420);
    tzje = ui::lineBox(this, "tzje", 10, true);
    tddh = ui::lineBox(this, "tddh", 32, true);
    tsqm = ui::lineBox(this, "tsqm", 64, false);
    tsqm->setPlaceholderText(QStringLiteral("手机微信钱包付款的二维码"));
    rfk = ui::named(new QPlainTextEdit(this), "rfk");
    rfk->setReadOnly(true);
    rfk->setTabChangesFocus(true);
    btnFk = ui::actionButton("btnFk", "收款(F5)", this);
    btnFkcx = ui::actionButton("btnFkcx", "收款查询(F6)", this);
    btnCancel = ui::actionButton("btnCancel", "退出(Esc)", this);
    auto* amount = new QHBoxLayout;
    amount->addWidget(tzje);
    amount->addWidget(new QLabel(QStringLiteral("元"), this));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("付款金额："), amount);
    form->addRow(QStringLiteral("销售单号："), tddh);
    form->addRow(QStringLiteral("授权码："), tsqm);
    form->addRow(QStringLiteral("返回信息："), rfk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(ui::buttonRow({btnFk, btnFkcx, btnCancel}));
    // Comes after the buttons are built, since the action table refers to them by name.
    actions_ = new ui::FormActions(*this, wxfkActions);
    actions_->setEnterMovesOn(true);
}

// The session carries values both ways: the caller leaves the amount due in formResult and the
// document in formPayDocNo, and reads the confirmed amount back from formResult afterwards.
void TF_Wxfk::FormActivate()
{
    rfk->clear();
    btnFkcx->show();
    tsqm->clear();
    tddh->setText(s_.formPayDocNo);
    // Must run before formResult is reset below, or the amount shown would be 0 and run() would
    // refuse the payment.
    tzje->setText(s_.formResult);
    merchant_ = {s_.payAppId, s_.payMerchantId, s_.payApiKey, s_.companyShortName};
    // Nothing is handed back but what the service confirms.
    s_.formResult = QStringLiteral("0");
    // Follows btnFkcx->show(), because queryShown reads that button's visibility to enable F6.
    actions_->refresh();
    tsqm->setFocus();
}

bool TF_Wxfk::queryShown() const
{
    // isVisible is also false while the dialog itself is hidden, so the answer holds only once the
    // form is on screen.
    return btnFkcx->isVisible();
}

void TF_Wxfk::btnFkClick()
{
    run(PayCall::Micropay);
}

void TF_Wxfk::btnFkcxClick()
{
    run(PayCall::OrderQuery);
}

void TF_Wxfk::btnCancelClick()
{
    reject();
}

// Shared by both buttons. A query skips the checks on code and amount, since it sends just the
// document number; that lets the cashier ask after a payment with the code box empty.
void TF_Wxfk::run(PayCall call)
{
    const QString code = tsqm->text();
    const double yuan = tzje->text().trimmed().toDouble();
    if (call == PayCall::Micropay) {
        if (code.trimmed().isEmpty()) {
            ui::msg().notice(QStringLiteral("授权码不能为空！"));
            tsqm->setFocus();
            return;
        }
        if (!(yuan > 0)) {
            ui::msg().notice(QStringLiteral("付款金额必须大于0！"));
            return;
        }
        // exchangePayment makes the same check, but asking here means that a refused code leaves
        // no log row. Selecting the text lets the next scan replace it.
        if (!paymentCodeSendable(code)) {
            ui::msg().notice(QString::fromUtf8(paymentCodeRefusedText));
            tsqm->selectAll();
            return;
        }
    }
    // Settings and widget texts are read before the background work starts, because the work
    // itself must touch neither widgets nor the database.
    const PayEndpoint endpoint = loadPayEndpoint(db_);
    const QString docNo = tddh->text();
    PayExchange e;
    // The lambda writes to e and reads the other locals by reference, so this relies on the call
    // returning only when the work has ended.
    ui::runBehindProgress(this, QStringLiteral("正在与微信支付平台通讯，请稍候……"), 0, [&](ui::BackgroundWork& w) {
        e = exchangePayment(endpoint, merchant_, call, docNo, code, yuan, [&w] { return w.cancelled(); });
    });
    rfk->setPlainText(call == PayCall::Micropay ? e.request.body + QStringLiteral("\r\n\r\n") + e.replyText : e.replyText);
    // Back on the user-interface thread, where the database may be used. It comes before the
    // notices, so the row is written without waiting for the cashier to close them.
    logPayExchange(db_, s_, e);
    // Overwritten only by a positive amount: if a payment was confirmed and a later query fails,
    // the earlier amount stays in formResult.
    if (e.confirmed > 0) s_.formResult = roundedText(e.confirmed, 2);
    // After a transport failure two notices appear, first the cause and then the message derived
    // from the reply.
    if (!e.transportError.isEmpty()) ui::msg().notice(QStringLiteral("错误提示: ") + e.transportError);
    ui::msg().notice(e.message);
}

// ---------------------------------------------------------------- 微信支付宝业务查询

namespace {

const std::vector<ui::FormAction<TF_Wxcx>> wxcxActions = {
    {.control = "btnSearch1", .keys = {Qt::Key_F2}, .run = &TF_Wxcx::btnSearch1Click},
    {.control = "btnExport", .enabled = &TF_Wxcx::hasRows, .run = &TF_Wxcx::btnExportClick},
    {.control = "btnPrin", .enabled = &TF_Wxcx::hasRows, .run = &TF_Wxcx::btnPrinClick},
    {.control = "btnDele", .enabled = &TF_Wxcx::hasRows, .run = &TF_Wxcx::btnDeleClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Wxcx::btnExitClick},
};

// xsje is the yuan column computed by payLogQuery, not a field of the table. Among the hidden
// columns, id is the one btnDeleClick needs to find the row.
const std::vector<GridColumn> logColumns = {
    {.field = "gl_djh", .caption = "单据号", .width = 120},
    {.field = "auth_code", .caption = "授权码", .width = 140},
    {.field = "xsje", .caption = "交易额", .pattern = QStringLiteral("#,0.00"), .kind = ui::ColumnKind::Amount},
    {.field = "err_code", .caption = "错误代码", .width = 90},
    {.field = "err_msg", .caption = "提示信息", .width = 200},
    {.field = "trade_type", .caption = "交易类型", .width = 110},
    {.field = "wx_flag", .caption = "业务类型", .width = 60},
    {.field = "mch_create_ip", .caption = "操作员IP", .width = 90},
    {.field = "wx_time", .caption = "时间", .width = 130},
    {.field = "a_name", .caption = "操作员"},
    {.field = "transaction_id", .caption = "机器订单号", .width = 150},
    {.field = "out_transaction_id", .caption = "第三方订单号", .width = 150},
    ui::hiddenColumn("id"),
    ui::hiddenColumn("out_trade_no"),
    ui::hiddenColumn("total_fee"),
    ui::hiddenColumn("refund_fee"),
    ui::hiddenColumn("thje"),
    ui::hiddenColumn("service"),
    ui::hiddenColumn("out_refund_no"),
    ui::hiddenColumn("refund_id"),
    ui::hiddenColumn("mch_id"),
    ui::hiddenColumn("time_end"),
};

} // namespace

TF_Wxcx::TF_Wxcx(const shell::FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session), Q_Xjyh2(c.db, QStringLiteral("Q_Xjyh2"))
{
    setObjectName(QStringLiteral("TF_Wxcx"));
    setWindowTitle(QStringLiteral("微信支付宝业务查询"));
    resize(1000, 600);
    period1 = ui::tabPeriodBox(1, s_, this);
    tKey1 = ui::named(new ui::KeyBox(this), "tKey1");
    comZffs = ui::named(new QComboBox(this), "comZffs");
    // The order is fixed: the index is passed to payLogQuery as its kind, 0 for all, 1 for WeChat,
    // 2 for Alipay.
    comZffs->addItems({QStringLiteral("全部"), QStringLiteral("微信支付"), QStringLiteral("支付宝支付")});
    btnSearch1 = ui::actionButton("btnSearch1", "查询(F2)", this);
    cxGrid1View = ui::listGrid("cxGrid1View", logColumns,
                               {GridFooter::count(QStringLiteral("gl_djh")), GridFooter::sum(QStringLiteral("xsje"), ui::ColumnKind::Amount)},
                               &Q_Xjyh2, this);
    QHBoxLayout* buttons = ui::tabButtonBar(
        {{&btnExport, "btnExport", "导出"}, {&btnPrin, "btnPrin", "打印"}, {&btnDele, "btnDele", "删除"}, {&btnExit, "btnExit", "退出"}}, this);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    search->addWidget(period1);
    search->addWidget(new QLabel(QStringLiteral("单号/操作员："), this));
    search->addWidget(tKey1, 1);
    search->addWidget(new QLabel(QStringLiteral("支付方式："), this));
    search->addWidget(comZffs);
    search->addWidget(btnSearch1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(search);
    layout->addWidget(cxGrid1View, 1);
    // Choosing a period searches at once, without the search button.
    connect(period1, &ui::PeriodBox::periodChosen, this, [this] { btnSearch1Click(); });
    actions_ = new ui::FormActions(*this, wxcxActions);
}

TF_Wxcx::~TF_Wxcx()
{
    // The grid holds a pointer to Q_Xjyh2. As a child widget it would otherwise be deleted by the
    // base class, after that member is already gone; deleting it here ends it first and also takes
    // it off the parent's list.
    delete cxGrid1View;
}

void TF_Wxcx::FormActivate()
{
    // Period and payment kind are set before the search at the end, which reads them from the
    // boxes. The month comes from the session's clock, not the computer's.
    period1->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    comZffs->setCurrentIndex(0);
    cxGrid1View->applySession(s_);
    btnSearch1Click();
}

bool TF_Wxcx::hasRows() const
{
    return cxGrid1View->rowCount() > 0;
}

void TF_Wxcx::btnSearch1Click()
{
    const SqlCondition q = payLogQuery(period1->from().toString(QStringLiteral("yyyy-MM-dd")), period1->to().toString(QStringLiteral("yyyy-MM-dd")),
                                       sanitizeText(tKey1->text().trimmed()), comZffs->currentIndex());
    openQuery(Q_Xjyh2, q.text, q.values);
    // The number of rows may have changed, and hasRows decides whether export, print and delete
    // are enabled.
    actions_->refresh();
}

void TF_Wxcx::btnExportClick()
{
    if (hasRows()) cxGrid1View->exportToExcel();
}

void TF_Wxcx::btnPrinClick()
{
    // Checked again although the button is disabled on an empty list, because the handler is
    // public and can be called directly. Export and delete do the same.
    if (!hasRows()) return;
    const QString quoted = QStringLiteral("'%1'");
    ui::previewListReport({.title = QStringLiteral("微信支付宝付款信息表"),
                           .dataset = QStringLiteral("frxDBDataset1"),
                           .columns = {{"gl_djh", "单据号", 30},
                                       {"xsje", "发生金额", 22, ui::ColumnKind::Amount, true},
                                       {"trade_type", "交易类型", 24},
                                       {"wx_time", "发生时间", 32},
                                       {"a_name", "操作员", 18},
                                       {"transaction_id", "机器订单号", 36},
                                       {"auth_code", "授权码", 30}},
                           .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
                           .totalLines = {QStringLiteral("金额合计：[SUM(frxDBDataset1.xsje)]")},
                           .patterns = ui::listPatterns(s_)},
                          Q_Xjyh2,
                          {{QStringLiteral("date1"), quoted.arg(period1->from().toString(QStringLiteral("yyyy-MM-dd")))},
                           {QStringLiteral("date2"), quoted.arg(period1->to().toString(QStringLiteral("yyyy-MM-dd")))}});
}

void TF_Wxcx::btnDeleClick()
{
    if (!hasRows()) return;
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该信息吗！"))) return;
    // Removes the current row alone, by its id; a document with several requests keeps its other
    // rows. The search that follows reloads the list and updates the buttons.
    execSql(db_, QStringLiteral("DELETE FROM qvd_wxfk WHERE id=?"), {cxGrid1View->current().value(QStringLiteral("id"))});
    btnSearch1Click();
}

void TF_Wxcx::btnExitClick()
{
    reject();
}

// Closes the query before the dialog goes away; the next FormActivate opens it again through its
// search.
void TF_Wxcx::reject()
{
    Q_Xjyh2.close();
    QDialog::reject();
}

} // namespace tarv::members
