/*
 * Keeps the operators who may log in: lists, adds, changes, copies and deletes them. The free
 * functions do the database work; adding and modifying check the input first and answer with a
 * refusal text instead of writing. The dialogs only collect the boxes, call these functions and
 * show the refusal. TF_Admin opens one of the two OperatorEditor forms and reloads its list after
 * a write. Deleting takes two calls in order, operatorDeleteRefusal() and then deleteOperator(),
 * because the second checks nothing itself.
 */
#include "shell/admin.h"

#include "foundation/db/record.h"
#include "foundation/services/oplog.h"
#include "foundation/services/serials.h"
#include "platform/secrets/passwordhash.h"
#include "shell/fields_p.h"
#include "shell/passwords.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tarv::shell {

using namespace foundation;

namespace {

// Each entry finds its button by object name, so the names here must equal those given in the
// TF_Admin constructor.
const std::vector<ui::FormAction<TF_Admin>> adminActions = {
    {.control = "btnQuery", .keys = {Qt::Key_F2}, .run = &TF_Admin::searchByKey},
    {.control = "btn_Add", .run = &TF_Admin::btn_AddClick},
    {.control = "btn_Modi", .enabled = &TF_Admin::hasRows, .run = &TF_Admin::btn_ModiClick},
    {.control = "btn_Dele", .enabled = &TF_Admin::hasRows, .run = &TF_Admin::btn_DeleClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Admin::btn_ExitClick},
};

const std::vector<ui::FormAction<OperatorEditor>> operatorEditorActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &OperatorEditor::saveValue},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &OperatorEditor::btnCancelClick},
};

const std::vector<ui::GridColumn> operatorColumns = {
    {.field = "a_sn", .caption = "编号"},
    {.field = "a_name", .caption = "用户名称", .width = 120},
    {.field = "r_name", .caption = "所属角色", .width = 120},
    {.field = "a_zreoje", .caption = "最多抹零金额", .pattern = "￥,0.00", .width = 100},
    {.field = "a_pos", .caption = "POS柜长", .pattern = flagPattern, .width = 60, .alignment = Qt::AlignCenter},
    {.field = "a_jy", .caption = "停用", .pattern = flagPattern, .width = 50, .alignment = Qt::AlignCenter},
};

// Gives the form in which a name is stored. The check for a taken name uses it as well, so two
// inputs that differ only in outer blanks count as the same name.
QString operatorName(const QString& typed)
{
    return sanitizeTextLight(typed.trimmed());
}

// The checks both dialogs make before writing; `id` is the row being modified (0 when adding).
QString inputRefusal(Db& db, const OperatorInput& in, qint64 id)
{
    if (in.name.trimmed().isEmpty()) return QString::fromUtf8(operatorNameRequiredText);
    // Two empty boxes pass: a blank password is not refused here. The database is asked last, when
    // the typed values have passed.
    if (in.password.trimmed() != in.repeated.trimmed()) return QString::fromUtf8(operatorPasswordsDifferText);
    // When row 7 is modified and keeps its name, id<>7 leaves it out and the name is free. With id
    // 0 no row is expected to be left out, so any operator of that name refuses a new one.
    if (!getScalar(db, QStringLiteral("SELECT id FROM qvd_admin WHERE a_name=? AND id<>? LIMIT 1"), {operatorName(in.name), id})
             .isEmpty())
        return QString::fromUtf8(operatorNameTakenText);
    return {};
}

} // namespace

// ---- the work ------------------------------------------------------------------------------

QString renameListEntry(const QString& list, const QString& oldName, const QString& newName)
{
    // Whole entries are compared, not parts of the text. Renaming A to C in "A,AB," gives the
    // entries A, AB and an empty one, and joins them to "C,AB,": AB is untouched and the closing
    // comma survives.
    QStringList entries = list.split(QLatin1Char(','));
    for (QString& e : entries)
        if (e == oldName) e = newName;
    return entries.join(QLatin1Char(','));
}

OperatorSaved addOperator(Db& db, const OperatorInput& in)
{
    if (QString refusal = inputRefusal(db, in, 0); !refusal.isEmpty()) return {refusal, {}};
    // The number is drawn and used in the same transaction, so the serial and the new row belong
    // together.
    Transaction t(db);
    const QString number = getNextSerial(db, QStringLiteral("qvd_admin"), QStringLiteral("a_sn"));
    // A new operator starts active: a_jy and a_jyt are written as 0, whatever in.disabled says.
    execSql(db,
            QStringLiteral("INSERT INTO qvd_admin (a_sn, a_name, r_sn, a_zreoje, a_pwd, a_pos, a_jy, a_jyt) "
                           "VALUES (?, ?, ?, ?, ?, ?, 0, 0)"),
            {number, operatorName(in.name), in.roleNo, in.zeroAmount, storedPassword(in.password), in.pos ? 1 : 0});
    t.commit();
    return {{}, number};
}

OperatorSaved modifyOperator(Db& db, Session& s, qint64 id, const OperatorInput& in)
{
    if (QString refusal = inputRefusal(db, in, id); !refusal.isEmpty()) return {refusal, {}};
    // Read before the update, because the old name is needed afterwards to find the warehouses and
    // the skin that refer to it.
    const Record stored = readRecord(db, QStringLiteral("SELECT a_sn, a_name, r_sn FROM qvd_admin WHERE id=?"), {id});
    // A row that is gone gives neither a refusal nor a number, and nothing is written.
    if (stored.isEmpty()) return {};
    const QString number = stored.text(QStringLiteral("a_sn"));
    const QString oldName = stored.text(QStringLiteral("a_name"));
    const QString newName = operatorName(in.name);
    // The built-in operator keeps the administrator's role and stays active, whatever is typed.
    const bool builtIn = number == QLatin1String(builtInOperatorNo);
    const QString roleNo = builtIn ? stored.text(QStringLiteral("r_sn")) : in.roleNo;
    // The same value goes into a_jy, which the list shows, and a_jyt, which the list sorts by;
    // writing just one would let them drift apart.
    const int disabled = !builtIn && in.disabled ? 1 : 0;
    // Empty password boxes mean that the password stays. The editor opens with both boxes empty,
    // so saving another change does not touch it.
    const bool newPassword = !passwordText(in.password).isEmpty();

    // The operator's row, the warehouse lists and the skin change in one transaction, since a
    // rename that reached only some of them would break the links by name.
    Transaction t(db);
    execSql(db,
            QStringLiteral("UPDATE qvd_admin SET a_name=?, r_sn=?, a_zreoje=?, a_pos=?, a_jy=?, a_jyt=? WHERE id=?"),
            {newName, roleNo, in.zeroAmount, in.pos ? 1 : 0, disabled, disabled, id});
    if (newPassword)
        execSql(db, QStringLiteral("UPDATE qvd_admin SET a_pwd=? WHERE id=?"), {storedPassword(in.password), id});
    if (oldName != newName) {
        // The warehouses name their operators in a comma list; only whole entries are his.
        RowSet rs = openSelect(db, QStringLiteral("SELECT id, ck_aname FROM qvd_ckxx WHERE instr(ck_aname, ?)>0"),
                               {oldName + QLatin1Char(',')});
        while (rs.next()) {
            const QString list = rs.text(QStringLiteral("ck_aname"));
            const QString renamed = renameListEntry(list, oldName, newName);
            // The statement also finds longer names with the same ending: a search for "A," hits
            // "BA,". Such a list comes back unchanged and is not written.
            if (renamed != list)
                execSql(db, QStringLiteral("UPDATE qvd_ckxx SET ck_aname=? WHERE id=?"), {renamed, rs.integer(QStringLiteral("id"))});
        }
        // The skin is chosen by name: it follows him, so the next login finds it.
        execSql(db, QStringLiteral("UPDATE qvd_skin SET a_name=? WHERE a_name=?"), {newName, oldName});
    }
    t.commit();
    // Runs after the commit, and only when a password was replaced. The session's name follows
    // after the commit too, so it never runs ahead of the stored one.
    if (newPassword) db.forgetReplacedSecrets();
    // The screen lock and the password change find the logged-in operator by his name.
    if (number == s.operatorNo) s.operatorName = newName;
    return {{}, number};
}

QString operatorDeleteRefusal(Db& db, const QString& number)
{
    // The two document tables hold the operator's name, not his number, so the number is turned
    // into the name first.
    const QString name = getScalar(db, QStringLiteral("SELECT a_name FROM qvd_admin WHERE a_sn=? ORDER BY id LIMIT 1"), {number});
    const bool business =
        !getScalar(db, QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM qvd_jhd WHERE a_name=?) "
                                      "OR EXISTS (SELECT 1 FROM qvd_lsxsd WHERE a_name=?)"),
                   {name, name})
             .isEmpty();
    if (business) return QString::fromUtf8(operatorHasBusinessText);
    // Tested after the documents, so a built-in operator with business gets the business text.
    if (number == QLatin1String(builtInOperatorNo)) return QString::fromUtf8(operatorBuiltInText);
    return {};
}

void deleteOperator(Db& db, const QString& number)
{
    // Deletes without asking: the caller must have had an empty operatorDeleteRefusal() and the
    // operator's consent.
    execSql(db, QStringLiteral("DELETE FROM qvd_admin WHERE a_sn=?"), {number});
    db.forgetReplacedSecrets();
}

std::optional<OperatorCopy> copyOperator(Db& db, qint64 id)
{
    const Record r = readRecord(db, QStringLiteral("SELECT a_name, r_sn, a_pwd, a_zreoje FROM qvd_admin WHERE id=?"), {id});
    if (r.isEmpty()) return std::nullopt;
    // The stored password is taken as it is, so a pasted operator starts with the password of the
    // one copied. The POS and disabled flags are not part of the copy.
    return OperatorCopy{QStringLiteral("复制 ") + r.text(QStringLiteral("a_name")), r.text(QStringLiteral("r_sn")),
                        r.text(QStringLiteral("a_pwd")), r.number(QStringLiteral("a_zreoje"))};
}

QString pasteOperator(Db& db, const OperatorCopy& copy)
{
    // A clear value an older release left is not carried on as such.
    QString password = copy.storedPassword;
    // A value that is already a hash must not be hashed again, or the password would no longer
    // match it. An empty one stays empty.
    if (!password.isEmpty() && !platform::isPasswordHash(password)) password = platform::hashPassword(password);
    Transaction t(db);
    const QString number = getNextSerial(db, QStringLiteral("qvd_admin"), QStringLiteral("a_sn"));
    // The new number is appended to keep the names apart: a copy of A pasted under number 12 is
    // called "复制 A12". The flags start at 0, so the pasted operator is active and not a POS 柜长.
    execSql(db,
            QStringLiteral("INSERT INTO qvd_admin (a_sn, a_name, r_sn, a_pwd, a_zreoje, a_pos, a_jy, a_jyt) "
                           "VALUES (?, ?, ?, ?, ?, 0, 0, 0)"),
            {number, copy.name + number, copy.roleNo, password, copy.zeroAmount});
    t.commit();
    return number;
}

QString operatorListSql()
{
    // Active operators come first, as a_jyt is 0 for them, then by id. The join needs a matching
    // role: an operator whose r_sn is not in qvd_role does not appear.
    return QStringLiteral("SELECT a.id, a.a_sn, a.a_name, a.r_sn, a.a_zreoje, a.a_pos, a.a_jy, a.a_jyt, b.r_name "
                          "FROM qvd_admin a, qvd_role b WHERE a.r_sn=b.r_sn ORDER BY a.a_jyt, a.id");
}

// ---- the list ------------------------------------------------------------------------------

TF_Admin::TF_Admin(const FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_Admin(c.db, QStringLiteral("Q_Admin"))
{
    setObjectName(QStringLiteral("TF_Admin"));
    setWindowTitle(QStringLiteral("操作员设置"));

    tkey = new ui::KeyBox(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    btnQuery = ui::actionButton("btnQuery", "查询(F2)", this);
    btn_Add = ui::actionButton("btn_Add", "增加", this);
    btn_Modi = ui::actionButton("btn_Modi", "修改", this);
    btn_Dele = ui::actionButton("btn_Dele", "删除", this);
    btn_Exit = ui::actionButton("btn_Exit", "退出", this);
    cxGrid = new ui::Grid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setColumns(operatorColumns);
    cxGrid->setFooters({ui::GridFooter::count(QStringLiteral("a_sn"), QStringLiteral("数量："))});
    cxGrid->setKeyField(QStringLiteral("a_sn"));
    cxGrid->setModel(&Q_Admin);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("请输入操作员的相关信息进行查询："), this));
    keyRow->addWidget(tkey, 1);
    keyRow->addWidget(btnQuery);
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* b : {btn_Add, btn_Modi, btn_Dele, btn_Exit}) buttonRow->addWidget(b);
    buttonRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(keyRow);
    layout->addLayout(buttonRow);
    layout->addWidget(cxGrid, 1);
    resize(720, 460);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char* name;
        const char* caption;
        void (TF_Admin::*run)();
    } entries[] = {{"mAdd", "增加(&V)", &TF_Admin::btn_AddClick},     {"mModi", "修改(&W)", &TF_Admin::btn_ModiClick},
                   {"mDele", "删除(&X)", &TF_Admin::btn_DeleClick},   {"mCopy", "复制操作员(&Y)", &TF_Admin::copyClick},
                   {"mPaste", "粘贴操作员(&Z)", &TF_Admin::pasteClick}};
    for (const auto& e : entries) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        connect(a, &QAction::triggered, this, e.run);
    }
    // Refreshed whenever the menu opens, because a search changes the shown rows without calling
    // updateMenu() itself.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { updateMenu(); });
    cxGrid->setContextMenu(PopupMenu1);
    connect(cxGrid, &ui::Grid::activated, this, [this](int) { btn_ModiClick(); });

    // Created last, when the buttons it looks up by name exist.
    actions_ = new ui::FormActions(*this, adminActions, db_, s_);
}

void TF_Admin::hideEvent(QHideEvent* event)
{
    // The list is held open only while the window is visible; FormActivate() opens it again.
    Q_Admin.close();
    QDialog::hideEvent(event);
}

void TF_Admin::FormActivate()
{
    // The copy lasts for one stay in the window. It is dropped before openList(), which updates
    // the menu, so the paste entry starts disabled.
    copy_.reset();
    cxGrid->applySession(s_);
    openList();
    searchByKey();
    cxGrid->setFocus();
}

bool TF_Admin::hasRows() const
{
    return cxGrid->rowCount() > 0;
}

void TF_Admin::openList(const QString& locateNumber)
{
    // The current key is read before the query is opened again, since the reload may move the
    // selection. A given number wins, which puts the cursor on an operator just added or pasted.
    const QString keep = locateNumber.isEmpty() ? cxGrid->currentKey().toString() : locateNumber;
    openQuery(Q_Admin, operatorListSql());
    if (!keep.isEmpty()) cxGrid->locate(QStringLiteral("a_sn"), keep);
    updateMenu();
    actions_->refresh();
}

void TF_Admin::updateMenu()
{
    const bool rows = hasRows();
    for (const char* name : {"mModi", "mDele", "mCopy"})
        if (auto* a = PopupMenu1->findChild<QAction*>(QString::fromLatin1(name))) a->setEnabled(rows);
    if (auto* a = PopupMenu1->findChild<QAction*>(QStringLiteral("mPaste"))) a->setEnabled(hasCopy());
}

void TF_Admin::searchByKey()
{
    // The search filters the rows already loaded, by name or number. The buttons are refreshed
    // afterwards, as a search without hits must disable those that need a row.
    cxGrid->setFilter(sanitizeText(tkey->text().trimmed()), {QStringLiteral("a_name"), QStringLiteral("a_sn")});
    actions_->refresh();
}

void TF_Admin::btn_AddClick()
{
    auto* add = forms_.form<TF_Admin_Add>(QStringLiteral("TF_Admin_Add"));
    if (!add || !add->edit()) return;
    openList(add->savedNumber());
}

void TF_Admin::btn_ModiClick()
{
    // The menu and a double click reach this method without the button, so its enabled state alone
    // is not enough.
    if (!hasRows()) return;
    auto* modi = forms_.form<TF_Admin_Modi>(QStringLiteral("TF_Admin_Modi"));
    if (!modi || !modi->edit(cxGrid->currentValue(QStringLiteral("id")).toLongLong())) return;
    openList();
}

void TF_Admin::btn_DeleClick()
{
    if (!hasRows()) return;
    const QString number = cxGrid->currentKey().toString();
    if (const QString refusal = operatorDeleteRefusal(db_, number); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QString::fromUtf8(operatorDeleteQuestion))) return;
    deleteOperator(db_, number);
    openList();
}

void TF_Admin::copyClick()
{
    if (!hasRows()) return;
    // If the row has vanished meanwhile, an earlier copy stays in place.
    if (auto copy = copyOperator(db_, cxGrid->currentValue(QStringLiteral("id")).toLongLong())) copy_ = std::move(copy);
    updateMenu();
}

void TF_Admin::pasteClick()
{
    if (!copy_) return;
    // The copy is kept after pasting, so it can be pasted several times, with a new number each
    // time.
    openList(pasteOperator(db_, *copy_));
}

void TF_Admin::btn_ExitClick()
{
    reject();
}

// ---- the dialogs ---------------------------------------------------------------------------

OperatorEditor::OperatorEditor(const FormContext& c, Kind kind)
    : QDialog(c.parent), db_(c.db), s_(c.session), kind_(kind)
{
    tname = lineEdit("tname", 16, this);
    comRole = new QComboBox(this);
    comRole->setObjectName(QStringLiteral("comRole"));
    tpwd = lineEdit("tpwd", 16, this);
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd2 = lineEdit("tpwd2", 16, this);
    tpwd2->setEchoMode(QLineEdit::Password);
    tzreoje = new ui::CurrencyEdit(this);
    tzreoje->setObjectName(QStringLiteral("tzreoje"));
    tzreoje->setDecimals(2);
    tzreoje->setMaxLength(6);
    chkPos = new QCheckBox(QStringLiteral("POS柜长"), this);
    chkPos->setObjectName(QStringLiteral("chkPos"));
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "取消(Esc)", this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("用户名称："), tname);
    fields->addRow(QStringLiteral("所属角色："), comRole);
    fields->addRow(QStringLiteral("用户密码："), tpwd);
    fields->addRow(QStringLiteral("再次输入密码："), tpwd2);
    fields->addRow(QStringLiteral("抹零金额："), tzreoje);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkPos);
    // Only the modify form has this box. In the add form chkJy stays null, which is why input()
    // tests the pointer before reading it.
    if (kind_ == Kind::Modify) {
        chkJy = new QCheckBox(QStringLiteral("停用"), this);
        chkJy->setObjectName(QStringLiteral("chkJy"));
        flags->addWidget(chkJy);
    }
    flags->addStretch();
    fields->addRow(flags);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));

    auto* actions = new ui::FormActions(*this, operatorEditorActions);
    actions->setEnterMovesOn(true);
}

OperatorInput OperatorEditor::input() const
{
    OperatorInput in{.name = tname->text(), .password = tpwd->text(), .repeated = tpwd2->text(), .roleNo = {},
                     .zeroAmount = tzreoje->value(), .pos = chkPos->isChecked(), .disabled = chkJy && chkJy->isChecked()};
    // Without a chosen role, index -1, the role number stays empty.
    if (comRole->currentIndex() >= 0) in.roleNo = ui::getComboCode(*comRole, comRole->currentIndex());
    return in;
}

bool OperatorEditor::edit(qint64 id)
{
    id_ = id;
    // The form is used again and again. Without this, a cancelled run could still report the
    // success of the one before.
    saved_.clear();
    ui::fillCodeCombo(*comRole, db_, QStringLiteral("qvd_role"), QStringLiteral("r_name"), QStringLiteral("r_sn"),
                      QStringLiteral("id"), {});
    tpwd->clear();
    tpwd2->clear();
    if (kind_ == Kind::Modify) {
        const Record r = readRecord(db_, QStringLiteral("SELECT a_sn, a_name, r_sn, a_zreoje, a_pos, a_jy FROM qvd_admin WHERE id=?"), {id});
        // Returns before the dialog is shown when the row no longer exists.
        if (r.isEmpty()) return false;
        tname->setText(r.text(QStringLiteral("a_name")));
        comRole->setCurrentIndex(comRole->findData(r.text(QStringLiteral("r_sn"))));
        tzreoje->setValue(r.number(QStringLiteral("a_zreoje")));
        chkPos->setChecked(r.integer(QStringLiteral("a_pos")) != 0);
        chkJy->setChecked(r.integer(QStringLiteral("a_jy")) != 0);
        const bool builtIn = r.text(QStringLiteral("a_sn")) == QLatin1String(builtInOperatorNo);
        // modifyOperator() keeps role and active state of the built-in operator anyway; locking
        // the boxes shows this beforehand. Both are set on every run, so they are free again for
        // the next operator.
        comRole->setEnabled(!builtIn);
        chkJy->setEnabled(!builtIn);
    } else {
        tname->clear();
        comRole->setCurrentIndex(comRole->count() > 0 ? 0 : -1);
        tzreoje->setValue(0);
        chkPos->setChecked(false);
    }
    tname->setFocus();
    ui::execModal(*this);
    // True only if saveValue() stored a number; a cancel leaves saved_ empty.
    return !saved_.isEmpty();
}

void OperatorEditor::saveValue()
{
    const OperatorInput in = input();
    const OperatorSaved r = kind_ == Kind::Add ? addOperator(db_, in) : modifyOperator(db_, s_, id_, in);
    if (!r.ok()) {
        // The dialog stays open after a refusal, so the typed values can be corrected.
        ui::msg().notice(r.refusal);
        return;
    }
    saved_ = r.number;
    accept();
}

void OperatorEditor::btnCancelClick()
{
    reject();
}

TF_Admin_Add::TF_Admin_Add(const FormContext& c)
    : OperatorEditor(c, Kind::Add)
{
    setObjectName(QStringLiteral("TF_Admin_Add"));
    setWindowTitle(QStringLiteral("增加操作员"));
}

TF_Admin_Modi::TF_Admin_Modi(const FormContext& c)
    : OperatorEditor(c, Kind::Modify)
{
    setObjectName(QStringLiteral("TF_Admin_Modi"));
    setWindowTitle(QStringLiteral("修改操作员"));
}

} // namespace tarv::shell
