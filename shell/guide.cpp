/*
 * Runs a five-page dialog that leads from choosing how to use the system, through company details,
 * clearing data and basic set-up, to a first stock or purchase form. Clicks reach the handlers
 * through the guideActions table; a handler does its page's work and then turns the page with
 * showStep. The operator's role is checked on leaving page 1 and again just before data is
 * cleared. Company details are saved before the clearing page is reached. Other forms are opened
 * through the registry held in c_, and each showing of the dialog starts at page 1 again.
 */
#include "shell/guide.h"

#include "foundation/product.h"
#include "foundation/services/rights.h"
#include "ui/formactions.h"
#include "ui/messages.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarv::shell {

using namespace foundation;

namespace {

using Guide = TF_Guide;

// Ties buttons to handlers by the names they are made under. A button renamed or added in the
// constructor or in makePanel needs its row here changed as well. Escape is bound without a
// control and cancels from whichever page is showing.
const std::vector<ui::FormAction<TF_Guide>> guideActions = {
    {.control = "btnOK1", .run = &Guide::btnOK1Click},
    {.control = "btnNext2", .run = &Guide::btnNext2Click},
    {.control = "btnNext3", .run = &Guide::btnNext3Click},
    {.control = "btnNext4", .run = &Guide::btnNext4Click},
    {.control = "btnNext5", .run = &Guide::btnNext5Click},
    {.control = "btnPrev2", .run = &Guide::btnPrevClick},
    {.control = "btnPrev3", .run = &Guide::btnPrevClick},
    {.control = "btnPrev4", .run = &Guide::btnPrevClick},
    {.control = "btnPrev5", .run = &Guide::btnPrevClick},
    {.control = "btnCancel1", .run = &Guide::btnCancelClick},
    {.control = "btnCancel2", .run = &Guide::btnCancelClick},
    {.control = "btnCancel3", .run = &Guide::btnCancelClick},
    {.control = "btnCancel4", .run = &Guide::btnCancelClick},
    {.control = "btnCancel5", .run = &Guide::btnCancelClick},
    {.control = "btnBasic1", .run = &Guide::btnBasicClick<1>},
    {.control = "btnBasic2", .run = &Guide::btnBasicClick<2>},
    {.control = "btnBasic3", .run = &Guide::btnBasicClick<3>},
    {.control = "btnBasic4", .run = &Guide::btnBasicClick<4>},
    {.control = "btnBasic5", .run = &Guide::btnBasicClick<5>},
    {.control = "btnBasic6", .run = &Guide::btnBasicClick<6>},
    {.control = "btnBasic7", .run = &Guide::btnBasicClick<7>},
    {.keys = {Qt::Key_Escape}, .run = &Guide::btnCancelClick},
};

struct BasicForm {
    const char* caption;
    const char* form;
};
// Row order decides which button opens which form: btnBasic3 opens the row at index 2, TF_Khgl.
// These rows, the numbers in their captions and the btnBasicClick entries above must be kept in
// step.
const BasicForm basicForms[] = {
    {"（1）设置操作员", "TF_Admin"},   {"（2）设置供货商信息", "TF_Ghsgl"}, {"（3）设置客户信息", "TF_Khgl"},
    {"（4）设置仓库信息", "TF_Ckgl"}, {"（5）设置员工信息", "TF_User"},     {"（6）设置商品信息", "TF_Spxxgl"},
    {"（7）系统参数设置", "TF_Xtcs"},
};

const char* const clearChoices[] = {
    "我要清除所有数据，然后重新录入。仅保留admin用户，且密码设置为空。",
    "我准备保留商品基本信息(不包括库存信息)和操作员信息，其它的都清除。",
    "我需要保留供货商、客户、操作员、员工、仓库信息和会员信息，其它的都清除。",
    "跳出该步骤，不清除任何数据。",
};
// Paired by position with the first three of clearChoices; the fourth choice clears nothing and so
// has no level. Reordering one list without the other would clear different data from what the
// user picked.
const ClearingLevel clearLevels[] = {ClearingLevel::AllData, ClearingLevel::BusinessDataAndStock, ClearingLevel::BusinessData};

QString lines(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

CompanyInfo loadCompany(Db& db)
{
    // Takes the row with the lowest id, the same one saveCompany updates. With no row yet, the
    // four texts come back empty.
    RowSet rs = openSelect(db, QStringLiteral("SELECT c_name, c_jc, c_tele, c_address FROM qvd_company ORDER BY id LIMIT 1"));
    if (!rs.next()) return {};
    return {rs.text(QStringLiteral("c_name")), rs.text(QStringLiteral("c_jc")), rs.text(QStringLiteral("c_tele")),
            rs.text(QStringLiteral("c_address"))};
}

void saveCompany(Db& db, const CompanyInfo& c)
{
    // The order must match the placeholders in both statements below.
    const SqlParams values{c.name.trimmed(), c.shortName.trimmed(), c.phone.trimmed(), c.address.trimmed()};
    // The lookup and the write share one transaction. The commit comes last, so a statement that
    // throws skips it.
    Transaction t(db);
    const QString id = getScalar(db, QStringLiteral("SELECT id FROM qvd_company ORDER BY id LIMIT 1"));
    // An empty id means there is no row to update. The INSERT uses the four values as they are;
    // the UPDATE uses a copy with the id appended as fifth parameter, for its WHERE.
    if (id.isEmpty())
        execSql(db, QStringLiteral("INSERT INTO qvd_company (c_sn, c_name, c_jc, c_tele, c_address) VALUES ('100001', ?, ?, ?, ?)"), values);
    else
        execSql(db, QStringLiteral("UPDATE qvd_company SET c_name=?, c_jc=?, c_tele=?, c_address=? WHERE id=?"), SqlParams(values) << id);
    t.commit();
}

QString guideRefusal(const Session& s)
{
    if (s.operatorRoleNo == QLatin1String(administratorRole)) return {};
    return QStringLiteral("只有系统管理员才能使用此功能！");
}

TF_Guide::TF_Guide(const FormContext& context) : QDialog(context.parent), c_(context)
{
    c_.parent = this;
    setObjectName(QStringLiteral("TF_Guide"));
    setWindowTitle(QStringLiteral("使用向导"));
    panels = new QStackedWidget(this);
    panels->setObjectName(QStringLiteral("panels"));

    // Step 1
    auto* body1 = new QWidget;
    // Each step's radio buttons sit on a body widget of their own. Qt makes radio buttons
    // exclusive among siblings, so a choice in one step leaves the choices of the others alone.
    rbTry = new QRadioButton(QStringLiteral("我要使用软件自带的数据来熟悉它的功能"), body1);
    rbTry->setObjectName(QStringLiteral("rbTry"));
    rbInit = new QRadioButton(QStringLiteral("我要正式使用本系统，并进行系统初始化"), body1);
    rbInit->setObjectName(QStringLiteral("rbInit"));
    {
        auto* v = new QVBoxLayout(body1);
        v->addWidget(rbTry);
        v->addWidget(rbInit);
    }
    btnOK1 = ui::actionButton("btnOK1", "确定", this);
    // Listening to rbTry is enough: picking rbInit unchecks it, and that emits toggled too.
    connect(rbTry, &QRadioButton::toggled, this, [this](bool on) { btnOK1->setText(on ? QStringLiteral("确定") : QStringLiteral("下一步")); });
    panels->addWidget(makePanel(1, "注：第一步，选择使用方式", body1, btnOK1));

    // Step 2
    auto* body2 = new QWidget;
    tname = new QLineEdit(body2);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(64);
    tjc = new QLineEdit(body2);
    tjc->setObjectName(QStringLiteral("tjc"));
    tjc->setMaxLength(32);
    ttele = new QLineEdit(body2);
    ttele->setObjectName(QStringLiteral("ttele"));
    ttele->setMaxLength(32);
    taddress = new QLineEdit(body2);
    taddress->setObjectName(QStringLiteral("taddress"));
    taddress->setMaxLength(128);
    {
        auto* f = new QFormLayout(body2);
        f->addRow(QStringLiteral("公司全名："), tname);
        f->addRow(QStringLiteral("公司简称："), tjc);
        f->addRow(QStringLiteral("联系电话："), ttele);
        f->addRow(QStringLiteral("联系地址："), taddress);
    }
    btnNext2 = ui::actionButton("btnNext2", "下一步", this);
    panels->addWidget(makePanel(2, "注：第二步，填写用户信息(用户可以不填写)！", body2, btnNext2));

    // Step 3
    auto* body3 = new QWidget;
    {
        auto* v = new QVBoxLayout(body3);
        auto* warning = new QLabel(lines("此操作是危险操作，将会删除数据库中您所选中项对应的数据信息。\r建议您在清理数据库之前，先"), body3);
        warning->setWordWrap(true);
        v->addWidget(warning);
        labBackup = new QLabel(QStringLiteral("<a href=\"backup\">对数据库进行备份</a>操作。"), body3);
        labBackup->setObjectName(QStringLiteral("labBackup"));
        // The href only turns the text into a link; the handler ignores its value.
        connect(labBackup, &QLabel::linkActivated, this, [this] { linkBackupClick(); });
        v->addWidget(labBackup);
        for (std::size_t i = 0; i < rbClear.size(); ++i) {
            rbClear[i] = new QRadioButton(QString::fromUtf8(clearChoices[i]), body3);
            rbClear[i]->setObjectName(QStringLiteral("rbClear%1").arg(i + 1));
            v->addWidget(rbClear[i]);
        }
        // One choice is set from the start, so the search in btnNext3Click has a checked button to
        // find.
        rbClear[0]->setChecked(true);
    }
    btnNext3 = ui::actionButton("btnNext3", "下一步", this);
    panels->addWidget(makePanel(3, "注：第三步，清除当前数据库中的数据！", body3, btnNext3));

    // Step 4
    auto* body4 = new QWidget;
    {
        auto* grid = new QGridLayout(body4);
        int n = 0;
        for (const BasicForm& b : basicForms) {
            ++n;
            auto* button = ui::actionButton(QStringLiteral("btnBasic%1").arg(n).toLatin1().constData(), b.caption, body4);
            // Two columns filled row by row: n = 4 goes to row 1, column 1, and n = 7 to row 3,
            // column 0.
            grid->addWidget(button, (n - 1) / 2, (n - 1) % 2);
        }
    }
    btnNext4 = ui::actionButton("btnNext4", "下一步", this);
    panels->addWidget(makePanel(4, "注：第四步，设置基础数据(请根据按钮上面的数字序号进行设置)！", body4, btnNext4));

    // Step 5
    auto* body5 = new QWidget;
    rbQcjz = new QRadioButton(QStringLiteral("我已经有商品存货，对这些商品建立期初库存。"), body5);
    rbQcjz->setObjectName(QStringLiteral("rbQcjz"));
    rbCgjh = new QRadioButton(QStringLiteral("我有新的采购业务，进行商品采购开单操作。"), body5);
    rbCgjh->setObjectName(QStringLiteral("rbCgjh"));
    rbCgjh->setChecked(true);
    {
        auto* v = new QVBoxLayout(body5);
        v->addWidget(rbQcjz);
        v->addWidget(rbCgjh);
    }
    btnNext5 = ui::actionButton("btnNext5", "完成", this);
    panels->addWidget(makePanel(5, "", body5, btnNext5));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panels);
    resize(640, 420);
    // Comes after the panels, when the buttons named in guideActions exist.
    new ui::FormActions(*this, guideActions);
}

// Builds one page: the list of steps on the left; heading, note, body, footnote and buttons on the
// right. Pages must be added to the stack in step order, because step() and showStep() take the
// page index to be the step minus one. The body and the forward button are reparented to the page,
// which then owns them.
QWidget* TF_Guide::makePanel(int step, const char* noteText, QWidget* body, QPushButton* forward)
{
    auto* panel = new QWidget(panels);
    panel->setObjectName(QStringLiteral("Panel%1").arg(step));
    auto* steps = new QVBoxLayout;
    const char* const stepTexts[] = {"第一步：使用方式", "第二步：单位信息", "第三步：清理数据", "第四步：基本信息", "第五步：建立库存"};
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(QString::fromUtf8(stepTexts[i]), panel);
        QFont font = label->font();
        // i counts from 0 and step from 1, so step 3 puts the entry with i = 2 in bold.
        font.setBold(i == step - 1);
        label->setFont(font);
        steps->addWidget(label);
    }
    steps->addStretch();
    auto* heading = new QLabel(panel);
    // Headings and footnotes are left blank here; FormActivate fills them through these lists.
    headings_ << heading;
    auto* footnote = new QLabel(panel);
    footnote->setWordWrap(true);
    footnotes_ << footnote;
    body->setParent(panel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Step 1 has nothing to go back to. The step number in the name tells the pages' buttons apart
    // and gives the btnPrev2 to btnPrev5 of guideActions.
    if (step > 1) buttons->addWidget(ui::actionButton(QStringLiteral("btnPrev%1").arg(step).toLatin1().constData(), "上一步", panel));
    forward->setParent(panel);
    buttons->addWidget(forward);
    buttons->addWidget(ui::actionButton(QStringLiteral("btnCancel%1").arg(step).toLatin1().constData(), "取消(Esc)", panel));

    auto* right = new QVBoxLayout;
    right->addWidget(heading);
    // Step 5 passes an empty note and gets no label for it.
    if (*noteText) right->addWidget(new QLabel(QString::fromUtf8(noteText), panel));
    right->addWidget(body, 1);
    right->addWidget(footnote);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(panel);
    layout->addLayout(steps);
    layout->addLayout(right, 1);
    return panel;
}

void TF_Guide::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Called at each show event, as the registry hands out the same dialog again. The page and the
// choice of step 1 are reset; the choices of steps 3 and 5 stay as they were left.
void TF_Guide::FormActivate()
{
    rbTry->setChecked(true);
    btnOK1->setText(QStringLiteral("确定"));
    showStep(1);
    const QString brand = QString::fromUtf8(product::brandName);
    for (QLabel* h : headings_) h->setText(QStringLiteral("欢迎使用") + brand + QStringLiteral("Tarvane管理系统"));
    for (QLabel* f : footnotes_)
        f->setText(QStringLiteral("注：本向导适用于刚接触") + brand + QStringLiteral("软件的用户。目的在于为用户展现软件的设置及使用顺序。"));
}

int TF_Guide::step() const
{
    return panels->currentIndex() + 1;
}

void TF_Guide::showStep(int step)
{
    panels->setCurrentIndex(step - 1);
}

void TF_Guide::btnOK1Click()
{
    if (rbTry->isChecked()) {
        close();
        return;
    }
    // What follows clears the database: the administrator role only, wherever the guide was opened.
    if (const QString refusal = guideRefusal(c_.session); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    // Read on each pass from step 1, so text typed in step 2 but not saved is replaced. Coming
    // back from step 3 keeps the text, since btnPrevClick loads nothing.
    const CompanyInfo company = loadCompany(c_.db);
    tname->setText(company.name);
    tjc->setText(company.shortName);
    ttele->setText(company.phone);
    taddress->setText(company.address);
    showStep(2);
}

void TF_Guide::btnNext2Click()
{
    if (tname->text().trimmed().isEmpty()) return;
    saveCompany(c_.db, {tname->text(), tjc->text(), ttele->text(), taddress->text()});
    showStep(3);
}

void TF_Guide::btnNext3Click()
{
    // Finds the index of the checked button. The third button gives 2 and runs clearLevels[2],
    // BusinessData; the fourth gives 3, which only asks for confirmation and moves on.
    std::size_t choice = 0;
    while (choice < rbClear.size() && !rbClear[choice]->isChecked()) ++choice;
    if (choice < 3) {
        // The session is held by reference and read afresh here, so a role that changed since step
        // 1 counts.
        if (const QString refusal = guideRefusal(c_.session); !refusal.isEmpty()) {
            ui::msg().notice(refusal);
            return;
        }
        if (!ui::msg().confirm(QStringLiteral("您确定要进行数据清理操做吗？"))) return;
        // A DbError keeps the user on step 3. The notice says no data changed, which relies on
        // runClearing undoing partial work before it throws.
        try {
            runClearing(c_.db, clearLevels[choice]);
        } catch (const DbError& e) {
            ui::msg().notice(QStringLiteral("数据清理没有完成，数据没有任何改变。\r\n\r\n") + e.message());
            return;
        }
    } else if (!ui::msg().confirm(QStringLiteral("您确定不清除任何数据，准备进行下一步吗？"))) {
        return;
    }
    showStep(4);
}

void TF_Guide::btnNext4Click()
{
    showStep(5);
}

void TF_Guide::btnNext5Click()
{
    // The result is not looked at: the guide closes however the form ended.
    c_.forms.exec(rbQcjz->isChecked() ? QStringLiteral("TF_Qcjz") : QStringLiteral("TF_Cgjh"));
    close();
}

// Turns the page and nothing more: what step 2 saved or step 3 cleared stays that way.
void TF_Guide::btnPrevClick()
{
    if (step() > 1) showStep(step() - 1);
}

void TF_Guide::btnCancelClick()
{
    close();
}

void TF_Guide::linkBackupClick()
{
    // The page is not changed, so the user returns to step 3 and can go on to the clearing.
    c_.forms.exec(QStringLiteral("TF_Backup2"));
}

// n counts from 1 and must lie within basicForms, 1 to 7, as there is no range check; the calls
// come from btnBasicClick with fixed numbers.
void TF_Guide::openBasic(int n)
{
    c_.forms.exec(QString::fromLatin1(basicForms[n - 1].form));
}

} // namespace tarv::shell
