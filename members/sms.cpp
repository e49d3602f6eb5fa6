/*
 * Edits the text message settings in one dialog, and in another gathers members as recipients,
 * sends them a message and lists what was sent. batch_ is the number under which the recipients
 * are stored and is empty until there is one; number_ is what the form shows and may be just a
 * proposal. Sending runs in fixed steps: prepareBatch() gives the plan, postBatch() sends it
 * behind a progress window, and recordBatch() stores the results. The recipient grid is reread
 * after each change, and its row count decides whether the form may close without a question.
 */
#include "members/sms.h"

#include "foundation/services/oplog.h"
#include "members/smsbatch.h"
#include "ui/background.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/listform.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::members {

using namespace foundation;
using ui::GridColumn;
using ui::GridFooter;

// ---------------------------------------------------------------- 短信参数定义

namespace {

const std::vector<ui::FormAction<TF_Sms_Cs>> csActions = {
    {.control = "btnOk", .keys = {Qt::Key_F5}, .run = &TF_Sms_Cs::btnOkClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Sms_Cs::btnExitClick},
};

// The limit also applies to text set by the program: 20 characters put into a field of 16 keep the
// first 16.
QLineEdit* field(QWidget* parent, const char* name, int maxLength)
{
    auto* e = ui::named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    return e;
}

QPlainTextEdit* textBox(QWidget* parent, const char* name)
{
    auto* t = ui::named(new QPlainTextEdit(parent), name);
    // Without this the Tab key would put a tab character into the message instead of moving to the
    // next control.
    t->setTabChangesFocus(true);
    t->setMaximumHeight(80);
    return t;
}

// Texts longer than 200 characters are cut: the gateway fails them.
QString boxText(const QPlainTextEdit* box)
{
    return box->toPlainText().left(200);
}

// The 200 characters named here are enforced by boxText() and again in TF_Sms::btnOKClick(), so
// the three must change together.
constexpr auto smsHelp = "可用变量：{hyname} 会员姓名，{hybh} 会员卡号，{hysr} 会员生日，{czje} 充值金额，{xfje} 消费金额，"
                         "{czkje} 储值卡余额，{bcjf} 本次积分，{zjf} 总积分。短信内容不能超过200个字，不能包含“【”和“】”。";

constexpr auto plainGatewayText = "注意：短信网关使用不加密的HTTP连接，短信账号和密码将以明文传送。";

} // namespace

TF_Sms_Cs::TF_Sms_Cs(const shell::FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Sms_Cs"));
    setWindowTitle(QStringLiteral("短信参数定义"));
    tsign = field(this, "tsign", 16);
    tuser = field(this, "tuser", 32);
    tpwd = field(this, "tpwd", 32);
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd->setPlaceholderText(QStringLiteral("不修改请留空"));
    tcznote = textBox(this, "tcznote");
    txfnote = textBox(this, "txfnote");
    btnOk = ui::actionButton("btnOk", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("短信签名："), tsign);
    form->addRow(QStringLiteral("短信账号："), tuser);
    form->addRow(QStringLiteral("短信密码："), tpwd);
    form->addRow(QStringLiteral("充值短信内容："), tcznote);
    form->addRow(QStringLiteral("消费短信内容："), txfnote);
    auto* help = new QLabel(QString::fromUtf8(smsHelp), this);
    help->setWordWrap(true);
    lblHttp = ui::named(new QLabel(QString::fromUtf8(plainGatewayText), this), "lblHttp");
    lblHttp->setWordWrap(true);
    lblHttp->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(help);
    layout->addWidget(lblHttp);
    layout->addLayout(ui::buttonRow({btnOk, btnExit}));
    actions_ = new ui::FormActions(*this, csActions);
    actions_->setEnterMovesOn(true);
}

void TF_Sms_Cs::FormActivate()
{
    const SmsSettingsInput in = smsSettingsShown(db_, s_);
    tsign->setText(in.signature);
    tuser->setText(in.user);
    // The stored password is not loaded into the box. As its placeholder says, an empty box means
    // no change, and the empty text is passed to saveSmsSettings() as it stands.
    tpwd->clear();
    tcznote->setPlainText(in.topUpTemplate);
    txfnote->setPlainText(in.saleTemplate);
    // Judged anew on each activation, so the warning follows the gateway currently set.
    lblHttp->setVisible(loadSmsGateway(db_).plain());
    tsign->setFocus();
}

void TF_Sms_Cs::btnOkClick()
{
    // All five values are texts and are matched by position: signature, account, password, top-up
    // text, sale text. Two of them swapped would still compile. A refusal leaves the dialog open
    // with the input kept.
    const QString refusal = saveSmsSettings(db_, s_, {tsign->text(), tuser->text(), tpwd->text(), boxText(tcznote), boxText(txfnote)});
    if (!refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    accept();
}

void TF_Sms_Cs::btnExitClick()
{
    reject();
}

// ---------------------------------------------------------------- 发送短信

namespace {

// The last three entries have keys but no control, because what F2, F5 and Esc do depends on
// whether the picker or which page is in front. The handlers decide that and call the same methods
// as the buttons.
const std::vector<ui::FormAction<TF_Sms>> smsActions = {
    {.control = "btnDel", .run = &TF_Sms::btnDelClick},
    {.control = "btnAddOld", .run = &TF_Sms::btnAddOldClick},
    {.control = "btnOK", .run = &TF_Sms::btnOKClick},
    {.control = "btnExit", .run = &TF_Sms::btnExitClick},
    {.control = "btnGhsOK", .run = &TF_Sms::btnGhsOKClick},
    {.control = "btnGhsExit", .run = &TF_Sms::hidePicker},
    {.control = "btnSearch1", .run = &TF_Sms::btnSearch1Click},
    {.control = "btnDel2", .run = &TF_Sms::btnDel2Click},
    {.control = "btnDelAll", .run = &TF_Sms::btnDelAllClick},
    {.control = "btnExport", .run = &TF_Sms::btnExportClick},
    {.control = "btnCs", .run = &TF_Sms::btnCsClick},
    {.control = "btnResend", .run = &TF_Sms::btnResendClick},
    {.control = "btnExit2", .run = &TF_Sms::btnExitClick},
    {.keys = {Qt::Key_F2}, .run = &TF_Sms::f2Key},
    {.keys = {Qt::Key_F5}, .run = &TF_Sms::f5Key},
    {.keys = {Qt::Key_Escape}, .run = &TF_Sms::escKey},
};

// The hidden id is what btnDelClick() deletes by, so it must stay among the fields.
const std::vector<GridColumn> recipientColumns = {
    {.field = "hy_bh", .caption = "会员编号"},    {.field = "hy_name", .caption = "会员姓名"},
    {.field = "hy_mobile", .caption = "会员手机", .width = 110}, {.field = "hy_sr", .caption = "会员生日", .width = 90},
    {.field = "hy_address", .caption = "地址", .width = 160},   ui::hiddenColumn("id"),
};

const std::vector<GridColumn> pickerColumns = {
    {.field = "hy_bh", .caption = "会员编号"},       {.field = "hy_name", .caption = "会员姓名"},
    {.field = "hy_mobile", .caption = "手机", .width = 110}, {.field = "hy_sr", .caption = "生日", .width = 90},
    {.field = "hy_address", .caption = "地址", .width = 160}, ui::hiddenColumn("hy_sn"),
};

// A resend takes the name, mobile number, text and id from this grid's current row. The address is
// defined but not visible.
const std::vector<GridColumn> sentColumns = {
    {.field = "gl_djh", .caption = "单据号", .width = 120}, {.field = "sms_rq", .caption = "发信日期", .width = 130},
    {.field = "hy_bh", .caption = "会员编号"},             {.field = "hy_name", .caption = "会员姓名"},
    {.field = "hy_mobile", .caption = "手机", .width = 110}, {.field = "hy_sr", .caption = "会员生日", .width = 90},
    {.field = "sms_note", .caption = "短信内容", .width = 300}, {.field = "a_name", .caption = "操作员"},
    {.field = "hy_address", .caption = "联系地址", .visible = false}, ui::hiddenColumn("id"),
};

} // namespace

TF_Sms::TF_Sms(const shell::FormContext& c)
    : ui::FormDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session), Q_Sms(c.db, QStringLiteral("Q_Sms")),
      Q_GoodsThxs(c.db, QStringLiteral("Q_GoodsThxs")), Q_SmsList(c.db, QStringLiteral("Q_SmsList"))
{
    setObjectName(QStringLiteral("TF_Sms"));
    setWindowTitle(QStringLiteral("发送短信"));
    resize(900, 600);
    cxPage = ui::named(new QTabWidget(this), "cxPage");

    cxTab1 = ui::named(new QWidget(cxPage), "cxTab1");
    jsn = ui::named(new QLabel(cxTab1), "jsn");
    dateCg = ui::named(new ui::DateEdit(cxTab1), "dateCg");
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    btnDel = ui::actionButton("btnDel", "删除", cxTab1);
    btnAddOld = ui::actionButton("btnAddOld", "添加会员(F2)", cxTab1);
    cxGridView = ui::listGrid("cxGridView", recipientColumns, {GridFooter::count(QStringLiteral("hy_bh"))}, &Q_Sms, cxTab1);
    tnote = textBox(cxTab1, "tnote");
    auto* help = new QLabel(QString::fromUtf8(smsHelp), cxTab1);
    help->setWordWrap(true);
    btnOK = ui::actionButton("btnOK", "发送(F5)", cxTab1);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", cxTab1);
    RzPanelGhs = ui::named(new QWidget(cxTab1), "RzPanelGhs");
    tkey = ui::named(new ui::KeyBox(RzPanelGhs), "tkey");
    cxGridGhsView = ui::listGrid("cxGridGhsView", pickerColumns, {}, &Q_GoodsThxs, RzPanelGhs);
    // selectedKeys() then gives the hy_sn values, which btnGhsOKClick() hands on as the chosen
    // members.
    cxGridGhsView->setKeyField(QStringLiteral("hy_sn"));
    cxGridGhsView->setMultiSelect(true);
    btnGhsOK = ui::actionButton("btnGhsOK", "确定(F5)", RzPanelGhs);
    btnGhsExit = ui::actionButton("btnGhsExit", "退出(Esc)", RzPanelGhs);
    auto* pickerTop = new QHBoxLayout;
    pickerTop->addWidget(new QLabel(QStringLiteral("查找会员(F2)："), RzPanelGhs));
    pickerTop->addWidget(tkey, 1);
    pickerTop->addWidget(new QLabel(QStringLiteral("按住[Shift]键可以多选"), RzPanelGhs));
    auto* pickerLayout = new QVBoxLayout(RzPanelGhs);
    pickerLayout->addLayout(pickerTop);
    pickerLayout->addWidget(cxGridGhsView, 1);
    pickerLayout->addLayout(ui::buttonRow({btnGhsOK, btnGhsExit}));

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("短信单号："), cxTab1));
    head->addWidget(jsn);
    head->addWidget(new QLabel(QStringLiteral("发送日期："), cxTab1));
    head->addWidget(dateCg);
    head->addStretch();
    head->addWidget(btnDel);
    head->addWidget(btnAddOld);
    auto* body = new QHBoxLayout;
    body->addWidget(new QLabel(QStringLiteral("短信内容："), cxTab1));
    body->addWidget(tnote, 2);
    body->addWidget(help, 1);
    auto* tab1 = new QVBoxLayout(cxTab1);
    tab1->addLayout(head);
    tab1->addWidget(cxGridView, 1);
    // The picker sits on the same page below the recipients and takes half of the stretch while it
    // is shown. FormActivate() hides it.
    tab1->addWidget(RzPanelGhs, 1);
    tab1->addLayout(body);
    tab1->addLayout(ui::buttonRow({btnOK, btnExit}));
    cxPage->addTab(cxTab1, QStringLiteral("发送短信"));

    cxTab2 = ui::named(new QWidget(cxPage), "cxTab2");
    period1 = ui::tabPeriodBox(1, s_, cxTab2);
    tkey1 = ui::named(new ui::KeyBox(cxTab2), "tkey1");
    btnSearch1 = ui::actionButton("btnSearch1", "查询(F2)", cxTab2);
    cxGrid2View = ui::listGrid("cxGrid2View", sentColumns, {GridFooter::count(QStringLiteral("gl_djh"))}, &Q_SmsList, cxTab2);
    // The addresses of the button members are passed in, so that the bar can fill them with the
    // buttons it makes.
    QHBoxLayout* buttons = ui::tabButtonBar({{&btnDel2, "btnDel2", "删除"},
                                             {&btnDelAll, "btnDelAll", "删除全部"},
                                             {&btnExport, "btnExport", "导出"},
                                             {&btnCs, "btnCs", "短信参数"},
                                             {&btnResend, "btnResend", "重发短信"},
                                             {&btnExit2, "btnExit2", "退出"}},
                                            cxTab2);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查询日期："), cxTab2));
    search->addWidget(period1);
    search->addWidget(new QLabel(QStringLiteral("会员姓名/编号/简码/手机/单据号/短信内容："), cxTab2));
    search->addWidget(tkey1, 1);
    search->addWidget(btnSearch1);
    auto* tab2 = new QVBoxLayout(cxTab2);
    tab2->addLayout(buttons);
    tab2->addLayout(search);
    tab2->addWidget(cxGrid2View, 1);
    cxPage->addTab(cxTab2, QStringLiteral("已发短信"));
    (new QVBoxLayout(this))->addWidget(cxPage);
    ui::turnPagesByKeys(cxPage);

    // Searching on arrival brings in messages sent from the first page since the last look.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) btnSearch1Click();
    });
    connect(period1, &ui::PeriodBox::periodChosen, this, [this] { btnSearch1Click(); });
    // Searches again with every change of the text, so the picker needs no search button.
    connect(tkey, &QLineEdit::textChanged, this, [this] { searchPicker(); });
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    actions_ = new ui::FormActions(*this, smsActions);
}

TF_Sms::~TF_Sms()
{
    // The grids were given pointers to the queries, which are members and would be destroyed
    // before the base class deletes its child widgets. Deleting the grids here puts them first,
    // and Qt takes a deleted child off its parent's list, so it isn't deleted twice.
    delete cxGridView;
    delete cxGridGhsView;
    delete cxGrid2View;
}

// Starts a new batch. Besides opening the form, btnOKClick() uses it to reset everything once no
// recipient is left.
void TF_Sms::FormActivate()
{
    {
        const QSignalBlocker quiet(cxPage);
        cxPage->setCurrentIndex(0);
    }
    RzPanelGhs->hide();
    tkey->clear();
    tkey1->clear();
    tnote->setPlainText(QString::fromUtf8(smsGreeting));
    const QDate today = s_.clock.date();
    {
        // batch_ still holds the previous number at this point. A date change reported now would
        // reach dateChanged(), which could move that old batch to today.
        const QSignalBlocker quiet(dateCg);
        dateCg->setDate(today);
    }
    period1->setRange(ui::periodRange(ui::Period::ThisMonth, today));
    batch_.clear();
    number_ = nextBatchNumber(db_, today);
    // Remembers the day number_ was made for, so dateChanged() can tell a real change from a
    // repeated one.
    numberDate_ = today;
    jsn->setText(number_);
    // Needed although tkey was cleared above: clearing an empty box reports no change, so the
    // picker's list would not be opened.
    searchPicker();
    reopenRecipients();
    for (ui::Grid* g : {cxGridView, cxGridGhsView, cxGrid2View}) g->applySession(s_);
    // Comes last, so the form is ready when the settings dialog closes again, whether or not
    // anything was saved there.
    if (!smsSettingsComplete(db_)) {
        ui::msg().notice(QStringLiteral("您还没有定义短信参数，\r\n\r\n要在发送短信之前定义短信参数！"));
        forms_.exec(QStringLiteral("TF_Sms_Cs"));
    }
}

bool TF_Sms::pickerShown() const
{
    // isVisible() is also false when the other page is in front, even if the picker was left open.
    // F2 there therefore searches the sent messages.
    return RzPanelGhs->isVisible();
}

void TF_Sms::reopenRecipients()
{
    const ListQuery q = recipientsQuery(s_, batch_);
    openQuery(Q_Sms, q.sql, q.params);
}

void TF_Sms::searchPicker()
{
    const ListQuery q = pickerQuery(memberFieldText(tkey->text()));
    openQuery(Q_GoodsThxs, q.sql, q.params);
}

// A batch without stored recipients just gets another number to show. A stored one is moved to the
// new date by renumberBatch(), and the number it returns replaces the old one, since the
// recipients are found under it from then on. Picking the same date again changes nothing.
void TF_Sms::dateChanged()
{
    if (dateCg->date() == numberDate_) return;
    if (batch_.isEmpty()) {
        number_ = nextBatchNumber(db_, dateCg->date());
    } else {
        batch_ = renumberBatch(db_, s_, batch_, dateCg->date());
        number_ = batch_;
    }
    numberDate_ = dateCg->date();
    jsn->setText(number_);
    reopenRecipients();
}

void TF_Sms::btnAddOldClick()
{
    // The picker is part of the first page, so that page has to be in front before the panel can
    // be seen and take the focus.
    cxPage->setCurrentIndex(0);
    RzPanelGhs->show();
    tkey->setFocus();
}

void TF_Sms::hidePicker()
{
    RzPanelGhs->hide();
}

void TF_Sms::btnGhsOKClick()
{
    QStringList chosen;
    for (const QVariant& v : cxGridGhsView->selectedKeys()) chosen << v.toString();
    // With nobody selected the picker stays open, so the choice can be made without starting over.
    if (chosen.isEmpty()) {
        ui::msg().notice(QStringLiteral("请选择会员！"));
        return;
    }
    addRecipients(db_, s_, batch_, chosen);
    reopenRecipients();
    hidePicker();
}

void TF_Sms::btnDelClick()
{
    if (cxGridView->rowCount() == 0) return;
    if (!ui::msg().confirm(QStringLiteral("您确定要删除当前选中的会员吗！"))) return;
    deleteRecipient(db_, cxGridView->current().value(QStringLiteral("id")).toLongLong());
    reopenRecipients();
}

void TF_Sms::btnOKClick()
{
    // The text is cut as in the settings: of 230 characters the first 200 are sent. The grid's
    // date, not today's, goes into the plan.
    const BatchPlan plan = prepareBatch(db_, s_, batch_, dateCg->date(), tnote->toPlainText().left(200));
    if (!plan.ok()) {
        ui::msg().notice(plan.refusal);
        return;
    }
    // Taken over before anything is sent, so that recipients whose message fails are still found
    // under this number afterwards.
    batch_ = plan.number;
    number_ = plan.number;
    jsn->setText(number_);
    const TF_Sms_Send sender(s_, loadSmsGateway(db_));
    std::vector<SmsSent> results;
    // The work writes to results by reference, and recordBatch() reads it right after, so the call
    // must not return before the work has ended. The message count is the upper end of the
    // progress, and postBatch() asks between its steps whether the user has cancelled.
    ui::runBehindProgress(this, QStringLiteral("正在发送短信，请稍候……"), static_cast<int>(plan.messages.size()), [&](ui::BackgroundWork& w) {
        results = postBatch(sender, plan, [&w] { return w.cancelled(); }, [&w](int done) { w.step(done); });
    });
    // Runs after a cancelled send as well, so messages that had already gone out are recorded.
    const BatchResult r = recordBatch(db_, s_, plan, results);
    ui::msg().notice(batchResultText(r));
    reopenRecipients();
    // Those still unsent stay under this number to be sent again.
    if (cxGridView->rowCount() == 0) FormActivate();
}

void TF_Sms::btnSearch1Click()
{
    const ui::PeriodBounds b = period1->bounds();
    // The upper bound is cut to its first 10 characters, the length of a date written yyyy-MM-dd,
    // which drops a time following it.
    const ListQuery q = sentQuery(b.from, b.to.left(10), memberFieldText(tkey1->text()));
    openQuery(Q_SmsList, q.sql, q.params);
}

void TF_Sms::btnDel2Click()
{
    if (cxGrid2View->rowCount() == 0) return;
    if (!ui::msg().confirm(QStringLiteral("您确定要删除选中的信息吗！"))) return;
    deleteSentRow(db_, cxGrid2View->current().value(QStringLiteral("id")).toLongLong());
    btnSearch1Click();
}

void TF_Sms::btnDelAllClick()
{
    if (!ui::msg().confirm(QStringLiteral("您的操作将删除全部短信信息！确认吗？"))) return;
    // Gets neither period nor search text, so the filter on this page doesn't limit what is
    // deleted. The recipients are reread too, as they may be among it.
    deleteAllSms(db_);
    btnSearch1Click();
    reopenRecipients();
}

void TF_Sms::btnExportClick()
{
    cxGrid2View->exportToExcel();
}

void TF_Sms::btnCsClick()
{
    forms_.exec(QStringLiteral("TF_Sms_Cs"));
}

// Sends the stored text to the stored mobile number of the row; the text box on the first page
// plays no part. The resend is recorded only after the gateway took the message.
void TF_Sms::btnResendClick()
{
    if (cxGrid2View->rowCount() == 0) return;
    const ui::GridRow row = cxGrid2View->current();
    if (!ui::msg().confirm(resendQuestion(row.text(QStringLiteral("hy_name"))))) return;
    const TF_Sms_Send sender(s_, loadSmsGateway(db_));
    const QString text = row.text(QStringLiteral("sms_note"));
    const QString mobile = row.text(QStringLiteral("hy_mobile"));
    // Starts as not sent, so the result has a defined value even if the work never sets it.
    SmsSent result = SmsSent::NotSending;
    // A single message has no steps to count, hence the 0.
    ui::runBehindProgress(this, QStringLiteral("正在发送短信，请稍候……"), 0,
                          [&](ui::BackgroundWork& w) { result = sender.sendSms(text, mobile, [&w] { return w.cancelled(); }); });
    if (result != SmsSent::Sent) {
        ui::msg().notice(result == SmsSent::NotSending ? QStringLiteral("系统设置中没有开启“会员充值、消费时自动发短信”，短信没有发送！")
                                                        : QStringLiteral("短信发送失败！"));
        return;
    }
    recordResend(db_, s_, row.value(QStringLiteral("id")).toLongLong());
    // The resend may have taken the number shown for the batch not saved yet.
    if (batch_.isEmpty()) {
        number_ = nextBatchNumber(db_, dateCg->date());
        jsn->setText(number_);
    }
    btnSearch1Click();
    ui::msg().notice(QStringLiteral("短信发送成功！"));
}

// An open picker comes first, then the page in front: F2 goes to the picker's search box, opens
// the picker, or searches the sent messages.
void TF_Sms::f2Key()
{
    if (pickerShown()) tkey->setFocus();
    else if (cxPage->currentIndex() == 0) btnAddOldClick();
    else btnSearch1Click();
}

void TF_Sms::f5Key()
{
    if (pickerShown()) btnGhsOKClick();
    else btnOKClick();
}

// Esc closes the picker first and leaves the form only when pressed again.
void TF_Sms::escKey()
{
    if (pickerShown()) hidePicker();
    else reject();
}

void TF_Sms::btnExitClick()
{
    reject();
}

// Without recipients there is nothing to ask. Yes sends the batch and allows closing only if no
// recipient remains: if 2 of 5 stay unsent, the 2 rows keep the form open. No discards the batch,
// and any other answer stays in the form.
bool TF_Sms::closeAllowed()
{
    if (cxGridView->rowCount() == 0) return true;
    switch (ui::msg().confirm3(QStringLiteral("当前单据还未保存，是否保存？"))) {
    case ui::Answer::Yes:
        btnOKClick();
        return cxGridView->rowCount() == 0;
    case ui::Answer::No: discardBatch(db_, s_, batch_); return true;
    default: return false;
    }
}

// Esc, the exit buttons and, in a QDialog, the window's close button all end here. closing_ keeps
// a second call during the question or the sending from asking again, and a dialog that isn't
// visible is not asked at all.
void TF_Sms::reject()
{
    if (!closing_ && isVisible()) {
        closing_ = true;
        const bool allowed = closeAllowed();
        closing_ = false;
        if (!allowed) return;
    }
    // Closed only after the question, because closeAllowed() counts the recipient rows and may
    // still send them.
    for (NamedQuery* q : {&Q_Sms, &Q_GoodsThxs, &Q_SmsList}) q->close();
    QDialog::reject();
}

} // namespace tarv::members
