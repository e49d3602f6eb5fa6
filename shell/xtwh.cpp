/*
 * Builds a panel of buttons from a fixed table, one per administration form, and decides who may
 * open which. The constructor turns each row of hubTable into a button or a menu action, and both
 * kinds lead to open(). There the row passes two tests in turn, first that its form is registered,
 * then that hubRefusal gives back an empty text, before the form registry runs the form. Buttons
 * and actions keep pointers into the table, so its rows must stay in place for the life of the
 * program.
 */
#include "shell/xtwh.h"

#include "foundation/services/rights.h"
#include "ui/messages.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::shell {

namespace {

using Gate = HubGate;

// Table order is panel order. A row with Gate::Right needs both right and refusal, since
// hubRefusal reads them for that gate alone; a row without a gate opens for every operator.
const std::vector<HubEntry> hubTable = {
    {.control = "btnBackup", .caption = "备份/恢复数据", .form = "TF_Backup", .gate = Gate::Right, .right = 12, .refusal = "备份/恢复数据库！"},
    {.control = "btnSjql", .caption = "软件数据清理", .form = "TF_Sjql", .gate = Gate::Administrator},
    {.control = "btnPwdModi", .caption = "修改密码", .form = "TF_PwdModi"},
    {.control = "btnBbsj", .caption = "报表设计", .form = "TF_Bbsj", .gate = Gate::Right, .right = 17, .refusal = "报表设计！"},
    {.control = "btnViewLog", .caption = "查看日志", .form = "TF_ViewLog", .gate = Gate::Right, .right = 13, .refusal = "查看日志！"},
    {.control = "btnQcjz", .caption = "期初建账", .form = "TF_Qcjz", .gate = Gate::Right, .right = 15, .refusal = "期初建账！"},
    {.control = "btnZtgl", .caption = "帐套管理", .form = "TF_Ztgl", .gate = Gate::Right, .right = 18, .refusal = "帐套管理！"},
    {.control = "btnTmdy", .caption = "条码打印", .form = "TF_Tmdy", .gate = Gate::Right, .right = 16, .refusal = "条码打印！"},
    {.control = "btnSkin", .caption = "更换皮肤", .form = "TF_Skin"},
    {.control = "btnNzjs", .caption = "数据结算", .form = "TF_Nzjs", .gate = Gate::Administrator},
    {.control = "btnRole", .caption = "角色管理", .form = "TF_Role", .gate = Gate::Administrator},
    {.control = "actFdsz", .caption = "分店名设置(&Y)", .form = "TF_Fdsz", .gate = Gate::Administrator, .branchMenu = true},
    {.control = "actFdExport", .caption = "本店数据导出(&Z)", .form = "TF_FdExport", .gate = Gate::Administrator, .branchMenu = true},
};

bool registered(const HubEntry& e)
{
    return FormRegistry::isRegistered(QString::fromLatin1(e.form));
}

} // namespace

const std::vector<HubEntry>& hubEntries()
{
    return hubTable;
}

// The match is exact, case included. The pointer leads into hubTable, so the caller does not own
// it.
const HubEntry* findHubEntry(const QString& control)
{
    for (const HubEntry& e : hubTable)
        if (control == QLatin1String(e.control)) return &e;
    return nullptr;
}

QString hubRefusal(foundation::Db& db, const foundation::Session& s, const HubEntry& entry)
{
    // For btnBackup, an operator without right 12 of qtcz gets "您没有权限进行" joined to "备份/恢复数据库！".
    switch (entry.gate) {
    case HubGate::None:
        return {};
    case HubGate::Right:
        if (foundation::hasRight(db, s, QStringLiteral("qtcz"), entry.right)) return {};
        return QStringLiteral("您没有权限进行") + QString::fromUtf8(entry.refusal);
    case HubGate::Administrator:
        // The role decides, whichever operator holds it and whatever rights another role has.
        if (s.operatorRoleNo == QLatin1String(foundation::administratorRole)) return {};
        return QStringLiteral("只有系统管理员才能使用此功能！");
    }
    return {};
}

TF_Xtwh::TF_Xtwh(const FormContext& context)
    : QDialog(context.parent), db_(context.db), s_(context.session), forms_(context.forms)
{
    setObjectName(QStringLiteral("TF_Xtwh"));
    setWindowTitle(QStringLiteral("系统维护"));

    auto* panel = new QGridLayout;
    auto* branchMenu = new QMenu(this);
    int placed = 0;
    for (const HubEntry& e : hubTable) {
        if (e.branchMenu) {
            auto* action = branchMenu->addAction(QString::fromUtf8(e.caption));
            action->setObjectName(QString::fromLatin1(e.control));
            // The captured e refers to the table row itself, not to a loop copy, so it still holds
            // when the click comes.
            connect(action, &QAction::triggered, this, [this, &e] { open(e); });
            actions_.emplace_back(&e, action);
            continue;
        }
        auto* button = new QPushButton(QString::fromUtf8(e.caption), this);
        button->setObjectName(QString::fromLatin1(e.control));
        button->setAutoDefault(false);
        button->setMinimumSize(130, 64);
        connect(button, &QPushButton::clicked, this, [this, &e] { open(e); });
        buttons_.emplace_back(&e, button);
        // Four to a row: placed 5 gives row 1, column 1. Only panel buttons advance placed, so
        // menu entries leave no gaps; after the eleven buttons btnFdgl lands in row 2, column 3.
        panel->addWidget(button, placed / 4, placed % 4);
        ++placed;
    }
    btnFdgl = new QToolButton(this);
    btnFdgl->setObjectName(QStringLiteral("btnFdgl"));
    btnFdgl->setText(QStringLiteral("分店管理"));
    btnFdgl->setMenu(branchMenu);
    btnFdgl->setPopupMode(QToolButton::InstantPopup);
    btnFdgl->setMinimumSize(130, 64);
    btnFdgl->hide();
    panel->addWidget(btnFdgl, placed / 4, placed % 4);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    FormActivate();
}

void TF_Xtwh::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Runs from the constructor and again at each showing, so a form registered in between gets its
// button enabled. Rights play no part here: a button the operator may not use stays enabled and
// answers with the refusal.
void TF_Xtwh::FormActivate()
{
    for (const auto& [entry, button] : buttons_) button->setEnabled(registered(*entry));
    for (const auto& [entry, action] : actions_) action->setEnabled(registered(*entry));
}

void TF_Xtwh::open(const HubEntry& entry)
{
    // Asked again here, as open() can also be called without going through an enabled button.
    if (!registered(entry)) return;
    if (const QString refusal = hubRefusal(db_, s_, entry); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    forms_.exec(QString::fromLatin1(entry.form));
}

} // namespace tarv::shell
