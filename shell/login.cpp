/*
 * Lets an operator pick his name, checks the typed password and opens his turn in the shared
 * session. Showing the dialog runs FormActivate, which takes the mode from the session, refills
 * the list and clears the accepted flag. btnOKClick then matches the password, has an empty one
 * replaced first, and calls openOperatorTurn, which writes the operator into the session and runs
 * the steps the mode asks for. The accepted flag is set only after that call returns, so an error
 * on the way leaves the login unaccepted.
 */
#include "shell/login.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/members.h"
#include "foundation/product.h"
#include "foundation/schema/upgrade.h"
#include "foundation/services/oplog.h"
#include "foundation/services/settings.h"
#include "shell/pictures.h"
#include "shell/pwdmodi.h"
#include "shell/skin.h"
#include "ui/application.h"
#include "ui/formactions.h"
#include "ui/listkit/combos.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::shell {

using namespace foundation;

namespace {

// The buttons and FormKeyDown. OK stays on its keys while the button is greyed: an upgrade
// that failed half-way is run on with Enter or F5.
const std::vector<ui::FormAction<TF_Login>> loginActions = {
    {.control = "btnOK", .keys = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F5}, .run = &TF_Login::btnOKClick,
     .keyWhenOff = ui::KeyWhenOff::Runs},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Login::btnCancelClick},
};

} // namespace

LoginMode loginModeOf(const Session& s)
{
    // The till is tested first, so it wins even when formMode is "hb" as well.
    if (s.runMode == QLatin1String("PosLogin")) return LoginMode::Till;
    if (s.formMode == QLatin1String("hb")) return LoginMode::ChangeOperator;
    return LoginMode::Start;
}

LoginChain& loginChain()
{
    // Built at the first call and shared from then on. openOperatorTurn takes this object by
    // default, so a step replaced through the returned reference counts for every later login that
    // passes no chain of its own.
    static LoginChain chain{[](Db& db, const Session& s) { upgradeSchema(db, s); },
                            [](Db& db, const Session& s) { releaseMemberTopUpGifts(db, s); }};
    return chain;
}

void openOperatorTurn(Db& db, Session& s, const OperatorMatch& match, const QString& typed, LoginMode mode,
                      const LoginChain& chain)
{
    if (match.legacy) rewriteLegacyPassword(db, match, typed);
    // The operator goes into the session before the log row and the chain steps, because they are
    // all handed this session.
    s.operatorName = match.row.name;
    s.operatorNo = match.row.sn;
    s.operatorRoleNo = match.row.roleNo;
    s.currentDbFile = QString::fromLatin1(accountDbFile);
    if (mode != LoginMode::Till) {
        writeLog(db, s, QStringLiteral("登录系统"));
        try {
            loadSystemParameters(db, s);
        } catch (const std::exception&) {
            // The settings of the last load stay; the turn opens all the same.
        }
        if (chain.upgradeSchema) chain.upgradeSchema(db, s);
    }
    if (chain.releaseMemberTopUpGifts) chain.releaseMemberTopUpGifts(db, s);
}

TF_Login::TF_Login(const FormContext& context)
    : QDialog(context.parent, ui::dialogFlags | Qt::WindowStaysOnTopHint), db_(context.db), s_(context.session),
      forms_(context.forms)
{
    setObjectName(QStringLiteral("TF_Login"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setFixedHeight(130);
    Image1->setPixmap(brandPicture(QSize(440, 130), QStringLiteral("操作员登录")));
    comAdmin = new QComboBox(this);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    tpwd = new QLineEdit(this);
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setEchoMode(QLineEdit::Password);
    lMsg = new QLabel(this);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    // Red in the plain look; a skin gives the hint its own colour, readable on its background.
    QPalette hint = lMsg->palette();
    hint.setColor(QPalette::WindowText, QColor(0xc0, 0x39, 0x2b));
    lMsg->setPalette(hint);
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // QDialog clicks an auto-default button on Enter. With that off, Enter reaches the login only
    // through loginActions, which also runs it while the button is greyed.
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* fields = new QFormLayout;
    fields->setContentsMargins(40, 12, 40, 0);
    fields->addRow(QStringLiteral("操作员："), comAdmin);
    fields->addRow(QStringLiteral("密　码："), tpwd);
    fields->addRow(QString(), lMsg);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->setContentsMargins(12, 0, 12, 12);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(440, 300);

    connect(comAdmin, &QComboBox::currentIndexChanged, this, [this] { comAdminPropertiesChange(); });
    new ui::FormActions(*this, loginActions);
}

void TF_Login::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Login::FormActivate()
{
    // Read at each showing, not once in the constructor, because the same dialog can be shown
    // again after formMode has changed.
    mode_ = loginModeOf(s_);
    setWindowTitle(QString::fromUtf8(product::brandName) + QStringLiteral("超市Tarvane管理系统 ---- 操作员登录"));
    btnOK->setEnabled(true);
    fillOperators();
    comAdmin->setCurrentIndex(comAdmin->count() > 0 ? 0 : -1);
    // setCurrentIndex emits nothing when the index stays as it was, so the hint for the empty
    // password is brought up to date by a direct call.
    comAdminPropertiesChange();
    tpwd->clear();
    tpwd->setFocus();
    loginAccepted_ = false;
}

void TF_Login::fillOperators()
{
    // Clearing and refilling the list changes the current index, and each change would run the
    // password query of comAdminPropertiesChange. FormActivate calls that once when the list is
    // ready.
    const QSignalBlocker quiet(comAdmin);
    try {
        ui::fillCodeComboWhere(*comAdmin, db_, QStringLiteral("qvd_admin"), QStringLiteral("a_name"), QStringLiteral("a_sn"),
                               QStringLiteral("id"), QStringLiteral("where a_jyt=0"), {});
    } catch (const DbError&) {
        // An operator table without the disabled flag yet: everybody may log in.
        ui::fillCxTextCombo(*comAdmin, db_, QStringLiteral("qvd_admin"), QStringLiteral("a_name"), QStringLiteral("id"), false, {});
    }
}

void TF_Login::comAdminPropertiesChange()
{
    lMsg->clear();
    if (comAdmin->currentIndex() < 0) return;
    const QString stored = getScalar(db_, QStringLiteral("SELECT a_pwd FROM qvd_admin WHERE a_name=?"), {comAdmin->currentText()});
    if (stored.isEmpty()) lMsg->setText(QString::fromUtf8(emptyPasswordHint));
}

void TF_Login::refuse()
{
    tpwd->clear();
    tpwd->setFocus();
}

bool TF_Login::firstPasswordSet(const OperatorMatch& match)
{
    // The login's own: a child stands over the login, which stays on top of every other window,
    // and is centred on it.
    if (!firstPassword_) {
        // Made on first need and kept for later ones. The QPointer turns null if the dialog is
        // deleted, and then a new one is made.
        firstPassword_ = new TF_PwdModi(FormContext{forms_.dataModule(), db_, s_, forms_, this});
        firstPassword_->setObjectName(QStringLiteral("TF_PwdModi_First"));
        firstPassword_->setWindowFlags(firstPassword_->windowFlags() | (windowFlags() & Qt::WindowStaysOnTopHint));
    }
    firstPassword_->setFirstPasswordFor(match.row.name);
    ui::execModal(*firstPassword_);
    // The table decides, not the dialog's result: if the dialog closes and the stored password is
    // still empty, the login is refused.
    return !getScalar(db_, QStringLiteral("SELECT a_pwd FROM qvd_admin WHERE id=?"), {match.row.id}).isEmpty();
}

void TF_Login::btnOKClick()
{
    const QString typed = tpwd->text();
    const std::optional<OperatorMatch> match = matchOperator(db_, comAdmin->currentText(), typed);
    if (!match) {
        ui::msg().notice(QString::fromUtf8(wrongLoginText));
        refuse();
        return;
    }
    if (match->row.storedPassword.isEmpty() && !firstPasswordSet(*match)) {
        refuse();
        return;
    }
    // Nothing here enables the button again. If openOperatorTurn throws, it stays greyed while
    // Enter and F5 still call this method, and the next FormActivate enables it.
    btnOK->setEnabled(false);
    openOperatorTurn(db_, s_, *match, typed, mode_);
    loginAccepted_ = true;
    if (auto* skin = forms_.form<TF_Skin>(QStringLiteral("TF_Skin"))) skin->setAdminSkin();
    accept();
}

void TF_Login::btnCancelClick()
{
    reject();
}

void TF_Login::done(int result)
{
    // Accept, reject and the window's close button all end here. Leaving the change of operator
    // without a login keeps the operator already in the session, so it counts as accepted and
    // endsProgram stays false.
    if (result != Accepted && mode_ == LoginMode::ChangeOperator) loginAccepted_ = true;
    QDialog::done(result);
}

} // namespace tarv::shell
