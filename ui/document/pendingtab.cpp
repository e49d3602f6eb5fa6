/*
 * Runs the tab that lists documents awaiting audit, with the lines of the selected one below. A
 * search builds the list statement from the kind's SELECT plus the filters, and moving to another
 * row loads that document's lines. Buttons, menu items and keys share one action table, whose
 * handlers call the foundation services or the hooks the window has set. After a change the tab
 * rereads its data and tries to return to the same document and line. Change notices from
 * elsewhere also reread the list, so handlers take the document number before they open a dialog.
 */
#include "ui/document/pendingtab.h"

#include "foundation/documents/notices.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "ui/document/party.h"
#include "ui/formactions.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/listreport.h"
#include "ui/messages.h"
#include "ui/report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace tarv::ui {

namespace {

inline constexpr auto deleteLineAsk = "您确定要删除当前选中的商品吗！";
inline constexpr auto deleteDocumentAsk = "您确定要删除“待审核”单据吗！";
inline constexpr auto auditAllAsk = "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）";

// Keeps the notices for one box at the end; questions are still asked as they come.
class GatheringPrompter : public foundation::Prompter {
public:
    // Keeps a reference to the other prompter, which must outlive this one. Two notices "A" and
    // "B" end up as one text with a blank line between them.
    explicit GatheringPrompter(foundation::Prompter& asks) : asks_(asks) {}
    void notice(const QString& text) override
    {
        if (!notices.isEmpty()) notices += QStringLiteral("\r\n\r\n");
        notices += text;
    }
    bool confirm(const QString& text) override { return asks_.confirm(text); }
    QString notices;

private:
    foundation::Prompter& asks_;
};
inline constexpr auto printAllAsk = "您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？";

// Throws for an unknown prefix. The constructor calls this while initialising its members, so a
// tab with no document kind behind it never comes into being.
const foundation::DocumentKind& documentOf(const PendingTabKind& k)
{
    const foundation::DocumentKind* d = foundation::findKind(QString::fromLatin1(k.prefix));
    if (!d) throw std::logic_error(std::string("no document kind ") + k.prefix);
    return *d;
}

// Set while every listed document prints, whatever leaves the loop.
struct FlagOn {
    // The destructor clears the flag instead of restoring its earlier value, so two of these must
    // not be nested on the same flag.
    explicit FlagOn(bool& f) : flag(f) { flag = true; }
    ~FlagOn() { flag = false; }
    bool& flag;
};

// The menu owns the action. The object name matters: the action table refers to the item by it,
// and later code finds it again with findChild.
QAction* namedAction(QMenu* menu, const char* name, const char* caption)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

PendingTab::PendingTab(foundation::Db& db, foundation::Session& s, const PendingTabKind& kind, QWidget* parent)
    : QWidget(parent), db_(db), s_(s), kind_(kind), document_(documentOf(kind)),
      listQuery_(db, QString::fromLatin1(kind.listQuery), this), lineQuery_(db, QString::fromLatin1(kind.lineQuery), this)
{
    setObjectName(QStringLiteral("cxTab2"));

    // Search panel.
    const PartyTexts& party = partyTexts(document_.side);
    auto* partyCaption = new QLabel(QString::fromUtf8(party.listCaption), this);
    tGhsName = new KeyBox(this);
    tGhsName->setObjectName(QStringLiteral("tGhsName"));
    partyCaption->setBuddy(tGhsName);
    btnSearchGhs = new QToolButton(this);
    btnSearchGhs->setObjectName(QStringLiteral("btnSearchGhs"));
    btnSearchGhs->setText(QStringLiteral("…"));
    // Clicking the button leaves the keyboard where it was, so someone typing in the party box can
    // go on typing.
    btnSearchGhs->setFocusPolicy(Qt::NoFocus);
    auto* sortCaption = new QLabel(QStringLiteral("日期排列："), this);
    comSort = new QComboBox(this);
    comSort->setObjectName(QStringLiteral("comSort"));
    comSort->addItems({QStringLiteral("顺序"), QStringLiteral("倒序")});
    sortCaption->setBuddy(comSort);
    auto* keyCaption = new QLabel(QStringLiteral("请输入单据相关信息进行查询："), this);
    tchkKey = new KeyBox(this);
    tchkKey->setObjectName(QStringLiteral("tchkKey"));
    keyCaption->setBuddy(tchkKey);
    btnSearch2 = actionButton("btnSearch2", "查询(F2)", this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(partyCaption);
    searchRow->addWidget(tGhsName, 1);
    searchRow->addWidget(btnSearchGhs);
    searchRow->addWidget(sortCaption);
    searchRow->addWidget(comSort);
    searchRow->addWidget(keyCaption);
    searchRow->addWidget(tchkKey, 1);
    searchRow->addWidget(btnSearch2);

    // The list of pending documents.
    cxGrid2View = new Grid(this);
    cxGrid2View->setObjectName(QStringLiteral("cxGrid2View"));
    cxGrid2View->setColumns(kind.listColumns);
    cxGrid2View->setFooters(kind.listFooters);
    cxGrid2View->setKeyField(QStringLiteral("id"));
    cxGrid2View->setModel(&listQuery_);

    // Its lines.
    lblGhs = new QLabel(this);
    lblGhs->setObjectName(QStringLiteral("lblGhs"));
    btnAdd = actionButton("btnAdd", "新增商品", this);
    btnZpAdd2 = actionButton("btnZpAdd2", "添加赠品", this);
    btnZpAdd2->hide();
    btnTab2Modi = actionButton("btnTab2Modi", "修改商品", this);
    btnDele = actionButton("btnDele", "删除商品", this);
    cxGrid3View = new Grid(this);
    cxGrid3View->setObjectName(QStringLiteral("cxGrid3View"));
    cxGrid3View->setColumns(kind.lineColumns);
    cxGrid3View->setFooters(kind.lineFooters);
    cxGrid3View->setKeyField(QStringLiteral("id"));
    cxGrid3View->setModel(&lineQuery_);
    auto* linePanel = new QWidget(this);
    linePanel->setObjectName(QStringLiteral("RzPanel_Sp"));
    auto* lineButtons = new QHBoxLayout;
    // The kind's own caption wins over the party's. This label and lblGhs are hidden further down
    // when the kind has neither a party nor a caption.
    auto* partyLabel = new QLabel(QString::fromUtf8(kind.lineCaption ? kind.lineCaption : party.lineLabel), linePanel);
    lineButtons->addWidget(partyLabel);
    lineButtons->addWidget(lblGhs, 1);
    lineButtons->addWidget(btnAdd);
    lineButtons->addWidget(btnZpAdd2);
    lineButtons->addWidget(btnTab2Modi);
    lineButtons->addWidget(btnDele);
    auto* lineLayout = new QVBoxLayout(linePanel);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->addLayout(lineButtons);
    lineLayout->addWidget(cxGrid3View, 1);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(cxGrid2View);
    split->addWidget(linePanel);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    // Button panel.
    btn_ChaKan = actionButton("btn_ChaKan", "查看单据", this);
    btn_Dele = actionButton("btn_Dele", "删除单据", this);
    btn_Check = actionButton("btn_Check", "审核全部", this);
    btn_Date = actionButton("btn_Date", kind.headerCaption, this);
    btnCkHt = actionButton("btnCkHt", "查看合同", this);
    btn_Lxdy = actionButton("btn_Lxdy", "连续打印", this);
    btn_Export = actionButton("btn_Export", "导出", this);
    btn_Prin = actionButton("btn_Prin", "打印", this);
    btn_Exit = actionButton("btn_Exit", "退出", this);
    auto* buttons = new QVBoxLayout;
    std::vector<QPushButton*> panel = {btn_ChaKan, btn_Dele, btn_Check, btn_Date, btnCkHt, btn_Lxdy, btn_Export, btn_Prin, btn_Exit};
    if (!kind.buttonOrder.empty()) {
        // The named ones in that order; the others stay out of the panel.
        std::vector<QPushButton*> ordered;
        // An order of btn_Exit, btn_ChaKan puts the exit button first, the view button second and
        // hides the other seven. A name that matches no button is ignored. Code that later shows a
        // panel button must ask shownInPanel first, or a hidden one would turn up outside the
        // layout.
        for (const char* name : kind.buttonOrder)
            for (QPushButton* b : panel)
                if (b->objectName() == QLatin1String(name)) ordered.push_back(b);
        for (QPushButton* b : panel)
            if (std::find(ordered.begin(), ordered.end(), b) == ordered.end()) b->hide();
        panel = ordered;
    }
    for (QPushButton* b : panel) buttons->addWidget(b);
    if (kind.note) {
        auto* note = new QLabel(QStringLiteral("说明：") + QString::fromUtf8(kind.note), this);
        note->setWordWrap(true);
        note->setMaximumWidth(120);
        buttons->addWidget(note);
    }
    buttons->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(split, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addLayout(body, 1);

    // The party panel floats over the list, below the party box.
    RzPanel_Ghs2 = newPartyChooser(db, document_.side, this);
    RzPanel_Ghs2->setObjectName(QStringLiteral("RzPanel_Ghs2"));
    RzPanel_Ghs2->grid().setObjectName(QStringLiteral("cxGrid4View"));
    RzPanel_Ghs2->setModifyAllowed(false);
    // Its own search box is not used: the party box above filters it.
    RzPanel_Ghs2->searchBox().hide();
    // The label that belongs to the hidden search box is recognised by its buddy and hidden with
    // it, so no caption is left without a field.
    for (QLabel* l : RzPanel_Ghs2->findChildren<QLabel*>())
        if (l->buddy() == &RzPanel_Ghs2->searchBox()) l->hide();
    if (auto* b = RzPanel_Ghs2->findChild<QPushButton*>(QStringLiteral("btnOK"))) b->setObjectName(QStringLiteral("btnGhs2OK"));
    if (auto* b = RzPanel_Ghs2->findChild<QPushButton*>(QStringLiteral("btnExit"))) b->setObjectName(QStringLiteral("btnGhs2Exit"));
    chkGhsAll = new QCheckBox(QString::fromUtf8(party.searchAll), RzPanel_Ghs2);
    chkGhsAll->setObjectName(QStringLiteral("chkGhsAll"));
    // The check box becomes the top row of the chooser. If the chooser's layout were not a box
    // layout, the check box would stay a child of the panel without a place in the layout.
    if (auto* panelLayout = qobject_cast<QBoxLayout*>(RzPanel_Ghs2->layout())) panelLayout->insertWidget(0, chkGhsAll);
    RzPanel_Ghs2->resize(520, 260);
    RzPanel_Ghs2->hide();
    // A document without a party is found by its own texts alone; its lines are named by what
    // the kind's line caption says, or not at all.
    if (document_.side == foundation::PartySide::None) {
        // The widgets are already in their layouts at this point; a hidden widget takes no room
        // there, so the remaining fields close up.
        for (QWidget* w : std::initializer_list<QWidget*>{partyCaption, tGhsName, btnSearchGhs}) w->hide();
        if (!kind.lineCaption)
            for (QWidget* w : std::initializer_list<QWidget*>{partyLabel, lblGhs}) w->hide();
    }
    if (!kind.partySearch)
        for (QWidget* w : std::initializer_list<QWidget*>{partyCaption, tGhsName, btnSearchGhs}) w->hide();
    if (!kind.dateSort)
        for (QWidget* w : std::initializer_list<QWidget*>{sortCaption, comSort}) w->hide();

    // Right-click menus.
    listMenu_ = new QMenu(this);
    // auditAndDeleteMenu does two jobs: its text is the caption of the delete item, and its
    // presence hides the date and export items. It also hides the view item unless auditMenuViews
    // is set.
    QAction* check = namedAction(listMenu_, "N_Check", kind.auditCaption);
    namedAction(listMenu_, "N_ChaKan", "查看单据(&X)")->setVisible(!kind.auditAndDeleteMenu || kind.auditMenuViews);
    namedAction(listMenu_, "N_Dele", kind.auditAndDeleteMenu ? kind.auditAndDeleteMenu : "删除单据(&Y)");
    if (kind.auditMenuViews) {
        // Removing and adding the same action moves it to the end of what the menu holds so far.
        // Audit then stands below view and delete, but above the items added after this point.
        listMenu_->removeAction(check);
        listMenu_->addAction(check);
    }
    namedAction(listMenu_, "N_Date", "更改日期(&Z)")->setVisible(!kind.auditAndDeleteMenu);
    namedAction(listMenu_, "N_Export", "导出Excel表(&E)")->setVisible(!kind.auditAndDeleteMenu);
    namedAction(listMenu_, "N_Prin", "打印(&Z)")->setVisible(kind.printInMenu);
    lineMenu_ = new QMenu(this);
    namedAction(lineMenu_, "N_LineAdd", "增加商品(&X)");
    namedAction(lineMenu_, "N_LineModi", "修改商品(&Y)");
    namedAction(lineMenu_, "N_LineDele", "删除商品 (&Z)");
    namedAction(lineMenu_, "N_LineZpAdd", "添加赠品")->setVisible(false);
    // The condition is handed over as a function and not as a value, because the number of rows
    // changes with every search.
    if (kind.menuOnlyWithRows) cxGrid2View->setContextMenu(listMenu_, [this] { return hasRows(); });
    else cxGrid2View->setContextMenu(listMenu_);
    cxGrid3View->setContextMenu(lineMenu_);

    // One table for buttons, menu items and keys; the rights come from the kind.
    const char* module = kind.rightsModule;
    // A button and its menu item have separate rows with the same condition and handler; change
    // both together. Where the delete or add-lines right is 0, the row gets a null module and so
    // names no module for a right. The audit rows pass the module whatever the right is.
    const std::vector<FormAction<PendingTab>> table = {
        {.control = "btn_ChaKan", .enabled = &PendingTab::hasRows, .run = &PendingTab::btn_ChaKanClick},
        {.control = "N_ChaKan", .enabled = &PendingTab::hasRows, .run = &PendingTab::btn_ChaKanClick},
        {.control = "btn_Dele", .module = kind.deleteRight ? module : nullptr, .rights = {kind.deleteRight}, .enabled = &PendingTab::hasRows,
         .run = &PendingTab::btn_DeleClick},
        {.control = "N_Dele", .module = kind.deleteRight ? module : nullptr, .rights = {kind.deleteRight}, .enabled = &PendingTab::hasRows,
         .run = &PendingTab::btn_DeleClick},
        {.control = "btn_Check", .module = module, .rights = {kind.auditRight}, .enabled = &PendingTab::hasRows,
         .run = &PendingTab::btn_CheckClick},
        {.control = "N_Check", .module = module, .rights = {kind.auditRight}, .enabled = &PendingTab::hasRows,
         .run = &PendingTab::checkOneClick},
        {.control = "btn_Date", .module = "qtcz", .rights = {8}, .enabled = &PendingTab::hasRows, .run = &PendingTab::btn_DateClick},
        {.control = "N_Date", .module = "qtcz", .rights = {8}, .enabled = &PendingTab::hasRows, .run = &PendingTab::btn_DateClick},
        {.control = "btnCkHt", .enabled = &PendingTab::hasRows, .run = &PendingTab::btnCkHtClick},
        {.control = "btn_Lxdy", .enabled = &PendingTab::hasRows, .run = &PendingTab::btn_LxdyClick},
        {.control = "btn_Export", .enabled = &PendingTab::hasRows, .run = &PendingTab::btn_ExportClick},
        {.control = "N_Export", .enabled = &PendingTab::hasRows, .run = &PendingTab::btn_ExportClick},
        {.control = "btn_Prin", .enabled = &PendingTab::printAllowed, .run = &PendingTab::btn_PrinClick},
        {.control = "N_Prin", .enabled = &PendingTab::printAllowed, .run = &PendingTab::btn_PrinClick},
        {.control = "btn_Exit", .run = &PendingTab::btn_ExitClick},
        {.control = "btnAdd", .module = kind.addLinesRight ? module : nullptr, .rights = {kind.addLinesRight}, .enabled = &PendingTab::hasRows,
         .run = &PendingTab::btnAddClick},
        {.control = "N_LineAdd", .module = kind.addLinesRight ? module : nullptr, .rights = {kind.addLinesRight}, .enabled = &PendingTab::hasRows,
         .run = &PendingTab::btnAddClick},
        {.control = "btnZpAdd2", .module = kind.addLinesRight ? module : nullptr, .rights = {kind.addLinesRight}, .enabled = &PendingTab::hasRows,
         .run = &PendingTab::btnZpAdd2Click},
        {.control = "N_LineZpAdd", .module = kind.addLinesRight ? module : nullptr, .rights = {kind.addLinesRight}, .enabled = &PendingTab::hasRows,
         .run = &PendingTab::btnZpAdd2Click},
        {.control = "btnTab2Modi", .enabled = &PendingTab::hasRows, .run = &PendingTab::btnTab2ModiClick},
        {.control = "N_LineModi", .enabled = &PendingTab::hasRows, .run = &PendingTab::btnTab2ModiClick},
        {.control = "btnDele", .module = kind.deleteRight ? module : nullptr, .rights = {kind.deleteRight}, .enabled = &PendingTab::hasRows,
         .run = &PendingTab::btnDeleClick},
        {.control = "N_LineDele", .module = kind.deleteRight ? module : nullptr, .rights = {kind.deleteRight}, .enabled = &PendingTab::hasRows,
         .run = &PendingTab::btnDeleClick},
        {.control = "btnSearchGhs", .run = &PendingTab::btnSearchGhsClick},
        {.control = "btnSearch2", .keys = {Qt::Key_F2}, .run = &PendingTab::search, .keyWhenOff = KeyWhenOff::Runs},
    };
    // Comes after the buttons and menus are built, since the table refers to them by name.
    actions_ = new FormActions(*this, table, db, s);
    // Installed after the table's, so it sees the keys first: F5 and Esc belong to the party
    // panel while it is up, and go on to the window otherwise.
    installEventFilter(this);
    // A key typed in the party box goes to that box first. A filter on the tab alone would see
    // just the keys the box lets through.
    tGhsName->installEventFilter(this);

    // Every move in the list reloads the lines, so the lower grid and lblGhs follow the selected
    // document.
    connect(cxGrid2View, &Grid::currentRowChanged, this, [this] { setShspList(); });
    connect(cxGrid2View, &Grid::activated, this, [this] { btn_ChaKanClick(); });
    connect(cxGrid3View, &Grid::activated, this, [this] { btnTab2ModiClick(); });
    connect(cxGrid3View, &Grid::cellEdited, this, &PendingTab::cellEdited);
    // Filling comSort has already moved its index from -1 to 0. Connecting after that keeps the
    // constructor from starting a search.
    connect(comSort, &QComboBox::currentIndexChanged, this, [this] { search(); });
    connect(tGhsName, &QLineEdit::textEdited, this, &PendingTab::partyTextEdited);
    // The number the chooser sends is dropped. The search works on the name, which is put into the
    // party box as if it had been typed.
    connect(RzPanel_Ghs2, &PartnerChooser::chosen, this, [this](const QString&, const QString& name) { partyChosen(name); });
    connect(chkGhsAll, &QCheckBox::toggled, this, &PendingTab::allPartiesToggled);
    // Saved, audited, cancelled or deleted in this window or another: the list follows, without
    // taking the keyboard from a window the user is not in.
    connect(&foundation::DocumentNotices::instance(), &foundation::DocumentNotices::changed, this, [this](const foundation::NoticeBurst& b) {
        if (foundation::touches(b, db_, {kind_.prefix, kind_.pairPrefix})) relist(window()->isActiveWindow());
    });
}

PendingTab::~PendingTab()
{
    // The queries go before the grids that show them; nothing may react to that any more.
    for (Grid* g : {cxGrid2View, cxGrid3View}) {
        // Disconnecting comes first, because taking the model away can change the current row, and
        // that signal would call setShspList in the middle of destruction. The grids are child
        // widgets that are deleted after the query members, so they must let go of the models
        // here.
        g->disconnect(this);
        g->setModel(nullptr);
    }
}

// The hooks set here are optional. The handlers test a hook before calling it, so a command whose
// hook is not set does nothing.
void PendingTab::setLineDialog(LineDialogOpener open) { lineDialog_ = std::move(open); }
void PendingTab::setPicker(std::function<int(const LineTarget&)> pick) { picker_ = std::move(pick); }
void PendingTab::setGiftPicker(std::function<int(const LineTarget&)> pick)
{
    giftPicker_ = std::move(pick);
    // The gift button and menu item start hidden and follow the hook at once. An empty function
    // compares equal to nullptr, so setting one hides them again.
    btnZpAdd2->setVisible(giftPicker_ != nullptr);
    if (auto* a = lineMenu_->findChild<QAction*>(QStringLiteral("N_LineZpAdd"))) a->setVisible(giftPicker_ != nullptr);
}
// The date button and its menu item follow this hook at the next applySession, not immediately.
void PendingTab::setHeaderEditor(std::function<QString(const QString&)> edit) { headerEditor_ = std::move(edit); }
void PendingTab::setAuditDialog(std::function<bool(const QString&)> check) { auditDialog_ = std::move(check); }
void PendingTab::setPrinter(std::function<void(const QString&, bool)> print) { printer_ = std::move(print); }
void PendingTab::setContractViewer(std::function<void(const QString&)> view) { contractViewer_ = std::move(view); }
void PendingTab::setLinesChanged(std::function<void(const QString&)> changed) { linesChanged_ = std::move(changed); }

// Runs on every show, so changed settings take effect when the user comes back to the tab. A
// button appears when the kind offers it, the session or hook allows it, and the panel order
// includes it.
void PendingTab::applySession()
{
    cxGrid2View->applySession(s_);
    cxGrid3View->applySession(s_);
    btnCkHt->setVisible(kind_.contractField && foundation::isOn(s_.contractsEnabled) && shownInPanel(btnCkHt));
    btn_Lxdy->setVisible(kind_.continuousPrint && shownInPanel(btn_Lxdy));
    btn_Prin->setVisible(kind_.listPrint && shownInPanel(btn_Prin));
    // Without a header editor there is nothing to change the date with.
    btn_Date->setVisible(headerEditor_ != nullptr && shownInPanel(btn_Date));
    if (auto* date = listMenu_->findChild<QAction*>(QStringLiteral("N_Date")))
        date->setVisible(headerEditor_ != nullptr && !kind_.auditAndDeleteMenu);
    // A kind without a party still has a chooser object, so the pointer is valid, but that chooser
    // is never opened.
    if (document_.side != foundation::PartySide::None) RzPanel_Ghs2->open(s_);
    actions_->refresh();
}

// With no button order given, every button counts as part of the panel.
bool PendingTab::shownInPanel(const QPushButton* b) const
{
    if (kind_.buttonOrder.empty()) return true;
    return std::any_of(kind_.buttonOrder.begin(), kind_.buttonOrder.end(), [b](const char* name) { return b->objectName() == QLatin1String(name); });
}

void PendingTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applySession();
    if (!kind_.keyClearedOnVisit) search();
    else if (!event->spontaneous()) tchkKey->clear();
}

bool PendingTab::eventFilter(QObject* watched, QEvent* event)
{
    // The chooser decides whether it wants the key. When it takes one, returning true ends the
    // event there, so neither the party box nor the tab acts on it as well.
    if ((watched == this || watched == tGhsName) && event->type() == QEvent::KeyPress
        && RzPanel_Ghs2->takeBoxKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

QString PendingTab::partyText() const
{
    const QString text = foundation::sanitizeText(tGhsName->text().trimmed());
    const PartyTexts& party = partyTexts(document_.side);
    // The two placeholder texts mean "no filter". With 全部供货商 in the box of a supplier kind the
    // result is empty, and relist adds no party condition.
    if (text == QString::fromUtf8(party.all) || text == QString::fromUtf8(party.current)) return {};
    return text;
}

void PendingTab::search()
{
    relist(true);
}

// Statement text and bound values grow side by side. The question marks are bound by position, so
// a new condition must add its values at the same point where it adds its text.
void PendingTab::relist(bool focus)
{
    QString sql = QString::fromUtf8(kind_.listSelect);
    foundation::SqlParams values;
    const QString party = partyText();
    const QString key = foundation::sanitizeText(tchkKey->text().trimmed());
    const auto names = [](const std::vector<const char*>& fields) {
        QStringList out;
        for (const char* f : fields) out << QString::fromLatin1(f);
        return out;
    };
    if (!party.isEmpty()) sql += QStringLiteral(" AND ") + foundation::anyFieldLike(names(kind_.partyFields), party, values);
    if (!key.isEmpty()) sql += QStringLiteral(" AND ") + foundation::anyFieldLike(names(kind_.keyFields), key, values);
    // Administrators are exempt. For operator 3 the search is for ",3,": a column holding "12,3,"
    // becomes ",12,3," and matches, while operator 2 finds no ",2," in it. A null column makes the
    // test null, which leaves the row out.
    if (s_.operatorWarehouseBound == QLatin1String("1") && s_.operatorRoleNo != QLatin1String(foundation::administratorRole)) {
        // The list names operator numbers each followed by a comma: whole numbers only.
        sql += QStringLiteral(" AND instr(',' || %1, ',' || ? || ',') > 0").arg(QString::fromLatin1(kind_.warehouseOperators));
        values << s_.operatorNo;
    }
    // SQL applies DESC to a single sort term, so it is added to each. With one at the end, just
    // the last term would run backwards.
    const QString direction = comSort->currentIndex() == 1 ? QStringLiteral(" DESC") : QString();
    QStringList order;
    for (const char* f : kind_.listOrder) order << QString::fromLatin1(f) + direction;
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    foundation::openQuery(listQuery_, sql, values);
    // Makes sure a list with rows has a current one, since the handlers read the number and the
    // other values from the current row.
    if (cxGrid2View->rowCount() > 0 && cxGrid2View->currentRow() < 0) cxGrid2View->setCurrentRow(0);
    // Called directly and not left to the row signal: after a reread the current row may have the
    // same index but show another document, and an empty list has to clear the lines.
    setShspList();
    // A hidden tab must not take the focus, even when the caller asks for it.
    if (focus && isVisible()) cxGrid2View->setFocus();
}

bool PendingTab::hasRows() const
{
    return cxGrid2View->rowCount() > 0;
}

bool PendingTab::hasLines() const
{
    // setShspList closes the line query when the list is empty, so the query is tested before the
    // rows are counted.
    return lineQuery_.isOpen() && cxGrid3View->rowCount() > 0;
}

bool PendingTab::printAllowed() const
{
    // A kind that needs the cost price right for printing blocks the button and the menu item
    // alike, since both use this condition.
    return hasRows() && (!kind_.listPrintNeedsCostPrice || s_.canSeeCostPrice);
}

QString PendingTab::currentNumber() const
{
    return cxGrid2View->currentValue(QString::fromLatin1(kind_.numberField)).toString();
}

void PendingTab::setShspList()
{
    if (hasRows()) {
        lblGhs->setText(cxGrid2View->currentValue(QString::fromLatin1(kind_.partyNameField)).toString());
        // The key of the current line is read before the query is reopened. If the document is
        // still the same, openLines finds that line again; if it is another one, the key is
        // normally not found and the first line is selected.
        openLines(cxGrid3View->currentKey());
    } else {
        lineQuery_.close();
        lblGhs->clear();
    }
    actions_->refresh();
}

// With a pairPrefix of "AB", number "AB0001" belongs to the paired kind and "CD0001" to the tab's
// own. The own kind is also the answer when the pair's prefix is not a known kind.
const foundation::DocumentKind& PendingTab::kindOf(const QString& number) const
{
    if (kind_.pairPrefix && number.startsWith(QLatin1String(kind_.pairPrefix)))
        if (const foundation::DocumentKind* pair = foundation::findKind(QLatin1String(kind_.pairPrefix))) return *pair;
    return document_;
}

void PendingTab::openLines(const QVariant& lineId)
{
    const QString number = currentNumber();
    // Compares addresses, which works because kindOf returns document_ itself for the tab's own
    // kind. A kindOf that returned a copy would make every document look like a pair.
    const bool pair = &kindOf(number) != &document_;
    foundation::openQuery(lineQuery_, QString::fromUtf8(pair ? kind_.pairLineSelect : kind_.lineSelect), {number});
    // An invalid id or a line that no longer exists falls back to the first line; a document
    // without lines gets no current line.
    if (!lineId.isValid() || !cxGrid3View->locate(QStringLiteral("id"), lineId))
        if (cxGrid3View->rowCount() > 0) cxGrid3View->setCurrentRow(0);
}

// The list again, on the same document, and its lines on the same line.
void PendingTab::reopenOn(const QString& number)
{
    search();
    // If the number has left the list or the filters now hide it, the selection stays where the
    // search put it. setShspList is called again because the lines on show may still be those of
    // the row selected before.
    if (!number.isEmpty() && cxGrid2View->locate(QString::fromLatin1(kind_.numberField), number)) setShspList();
}

void PendingTab::linesChanged(const QString& number, const QVariant& lineId)
{
    // Totals are written first, then the hook runs, and the list is read last, so that it shows
    // what both have stored.
    foundation::updatePendingTotals(db_, s_, kindOf(number), number);
    if (linesChanged_) linesChanged_(number);
    reopenOn(number);
    // The search inside reopenOn may have loaded another document's lines on the way, which loses
    // the line position. It is therefore set again at the end.
    if (lineId.isValid()) cxGrid3View->locate(QStringLiteral("id"), lineId);
}

LineTarget PendingTab::target() const
{
    LineTarget t;
    // For a paired document the kind is the pair's, but warehouse and party are read under the
    // column names of the tab's own kind, because the list rows come from the tab's own statement.
    t.pendingNumber = currentNumber();
    t.kind = &kindOf(t.pendingNumber);
    t.warehouse = cxGrid2View->currentValue(QString::fromLatin1(document_.warehouse)).toString();
    if (document_.party) t.party = cxGrid2View->currentValue(QString::fromLatin1(document_.party)).toString();
    if (kind_.headerGoodsField) t.headerGoods = cxGrid2View->currentValue(QString::fromLatin1(kind_.headerGoodsField)).toString();
    return t;
}

// ---- lines ----------------------------------------------------------------------------------

void PendingTab::btnAddClick()
{
    if (!hasRows() || !picker_) return;
    // Taken before the picker opens: a change notice that arrives meanwhile rereads the list and
    // can move the current row to another document.
    const QString number = currentNumber();
    // The picker recomputes the totals when it copied lines; a cancelled pick leaves them.
    picker_(target());
    if (linesChanged_) linesChanged_(number);
    reopenOn(number);
}

void PendingTab::btnZpAdd2Click()
{
    if (!hasRows() || !giftPicker_) return;
    const QString number = currentNumber();
    giftPicker_(target());
    reopenOn(number);
}

void PendingTab::btnTab2ModiClick()
{
    if (!hasLines() || !lineDialog_) return;
    const QString number = currentNumber();
    const QVariant id = cxGrid3View->currentKey();
    const QString goods = cxGrid3View->currentValue(QStringLiteral("g_sn")).toString();
    // A true result means totals, hook and list all have to be brought up to date. After false,
    // with no linesChanged_ hook, rereading the lines is enough.
    if (lineDialog_(LineMode::ModifyPending, goods, id.toLongLong(), target())) {
        linesChanged(number, id);
    } else if (linesChanged_) {
        // A header derived from its lines is derived again whatever the dialog did.
        linesChanged_(number);
        reopenOn(number);
        cxGrid3View->locate(QStringLiteral("id"), id);
    } else {
        openLines(id);
    }
}

void PendingTab::cellEdited(const QVariant& key, const QString& field, const QString& text)
{
    for (const PendingEditable& e : kind_.editable) {
        if (field != QLatin1String(e.field)) continue;
        const QString number = currentNumber();
        // The result is a message for the user, empty when there is nothing to say. The data is
        // reread in both cases, so the grid shows the stored value and not the typed one if the
        // edit was refused. An edit in a column the kind does not list as editable is ignored.
        const QString told = foundation::editLineField(db_, s_, kindOf(number), key.toLongLong(), e.lineField, text);
        if (!told.isEmpty()) msg().notice(told);
        linesChanged(number, key);
        return;
    }
}

void PendingTab::btnDeleClick()
{
    if (!hasLines()) return;
    if (!msg().confirm(QString::fromUtf8(deleteLineAsk))) return;
    const QString number = currentNumber();
    const qint64 id = cxGrid3View->currentKey().toLongLong();
    // The totals of what is left are rewritten there too.
    if (foundation::deletePendingLine(db_, s_, kindOf(number), number, id)) {
        search();
        return;
    }
    if (linesChanged_) linesChanged_(number);
    reopenOn(number);
}

// ---- documents ------------------------------------------------------------------------------

void PendingTab::btn_ChaKanClick()
{
    if (!hasRows() || !printer_) return;
    printer_(currentNumber(), true);
}

void PendingTab::btn_DeleClick()
{
    if (!hasRows()) return;
    // The list shows the deletion before the command returns.
    const foundation::HeldNotices held;
    if (msg().confirm(QString::fromUtf8(deleteDocumentAsk)))
        foundation::deletePendingDocument(db_, s_, kindOf(currentNumber()), currentNumber());
}

void PendingTab::checkOneClick()
{
    if (!hasRows()) return;
    const QString number = currentNumber();
    // Keeps the day and drops the time: "2024-03-05 14:20:00" becomes "2024-03-05".
    const QString date = cxGrid2View->currentValue(QString::fromLatin1(kind_.dateField)).toString().left(10);
    // Asked before the dialog opens, so a document that may not be audited is refused at once with
    // the reason.
    if (const foundation::PostingResult allowed = foundation::checkAuditAllowed(number, date); !allowed) {
        msg().notice(allowed.message);
        return;
    }
    bool audited = false;
    {
        const foundation::HeldNotices held;
        audited = auditDialog_ && auditDialog_(number);
    }
    if (audited) emit auditsDone();
}

void PendingTab::btn_CheckClick()
{
    if (!hasRows()) return;
    if (!msg().confirm(QString::fromUtf8(kind_.auditAllQuestion ? kind_.auditAllQuestion : auditAllAsk))) return;
    // Every list shows the end of the run once.
    std::optional<foundation::HeldNotices> held(std::in_place);
    // The numbers are copied before the first audit, so the run does not depend on grid rows that
    // may change under it. A number listed twice is audited once.
    QStringList numbers;
    for (int r = 0; r < cxGrid2View->rowCount(); ++r) {
        const QString n = cxGrid2View->row(r).text(QString::fromLatin1(kind_.numberField));
        if (!numbers.contains(n)) numbers << n;
    }
    // The audit asks the pre-audit hook itself and shows its refusal; the rest still go on.
    MessagePrompter shown;
    GatheringPrompter gathered(shown);
    // With auditAllGathersRefusals set, three refusals appear in one box after the run; without
    // it, each notice goes straight to the user. Questions reach the user during the run in both
    // cases, because the gathering prompter passes them on.
    foundation::Prompter& ask = kind_.auditAllGathersRefusals ? static_cast<foundation::Prompter&>(gathered) : shown;
    for (const QString& n : numbers) {
        // A header whose lines went elsewhere has nothing to book.
        const foundation::DocumentKind& k = kindOf(n);
        if (foundation::getFirstIdWhere(db_, QString::fromLatin1(k.lines), QString::fromLatin1(k.lineNumber), n).isEmpty()) continue;
        // The result is not used: a document that was not audited does not stop the ones after it.
        foundation::auditDocument(db_, s_, n, ask);
    }
    // Stays silent when the kind does not gather refusals, because nothing was collected then.
    if (!gathered.notices.isEmpty()) msg().notice(gathered.notices);
    // Released before the signal, so the lists are told of the audits before receivers of
    // auditsDone react. The signal is sent even when no document was audited.
    held.reset();
    emit auditsDone();
}

void PendingTab::btn_DateClick()
{
    if (!hasRows() || !headerEditor_) return;
    // An empty result means there is nothing to follow up. Otherwise the number the editor
    // returns, and not the one passed in, is selected and reported.
    const QString number = headerEditor_(currentNumber());
    if (number.isEmpty()) return;
    reopenOn(number);
    emit headerChanged(number);
}

void PendingTab::btnCkHtClick()
{
    if (!hasRows() || !contractViewer_ || !kind_.contractField) return;
    const QString contract = cxGrid2View->currentValue(QString::fromLatin1(kind_.contractField)).toString().trimmed();
    // A document without a contract, or with just blanks in the field, opens nothing.
    if (!contract.isEmpty()) contractViewer_(contract);
}

void PendingTab::btn_LxdyClick()
{
    if (!hasRows() || !printer_ || !kind_.continuousPrint) return;
    if (!msg().confirm(QString::fromUtf8(printAllAsk))) return;
    // All numbers are collected before the first print, so a reread of the list during the run
    // neither skips a document nor repeats one.
    QStringList numbers;
    for (int r = 0; r < cxGrid2View->rowCount(); ++r) numbers << cxGrid2View->row(r).text(QString::fromLatin1(kind_.numberField));
    FlagOn printing(continuousPrinting_);
    // The second argument is true when a single document is viewed and false here, where the
    // documents go out without a preview.
    for (const QString& n : numbers) printer_(n, false);
}

void PendingTab::btn_ExportClick()
{
    if (!hasRows()) return;
    cxGrid2View->exportToExcel();
}

void PendingTab::btn_PrinClick()
{
    if (!hasRows() || !kind_.listPrint) return;
    printList();
}

void PendingTab::btn_ExitClick()
{
    emit closeRequested();
}

// The built-in list report: one row per listed document, the money columns summed.
ListReport PendingTab::listReport() const
{
    // The dataset carries the name of the list query, whose rows printList hands over together
    // with this description.
    ListReport list{.title = QString::fromUtf8(kind_.listTitle),
                    .dataset = QString::fromLatin1(kind_.listQuery),
                    .rightHeader = QStringLiteral("打印时间：[Date] [Time]")};
    // Quantities and prices print as the settings show them; money keeps the list's own pattern.
    list.patterns.quantity = listPatterns(s_).quantity;
    list.patterns.price = listPatterns(s_).price;
    if (kind_.listPrintCounted) {
        list.rightHeader = QStringLiteral("打印日期：[Date] [Time]");
        list.lineNumbers = list.pageNumbers = list.countLine = true;
    }
    for (const PendingPrintColumn& c : kind_.printColumns) {
        // Purchase amounts stay off paper for an operator who may not see them on screen.
        if (c.amount && !s_.canSeeCostPrice) continue;
        // The first flag that is set decides the format: price, then amount, then quantity, then
        // text. A column marked both price and amount prints as a price, yet the amount flag still
        // leaves it out for an operator without the cost price right.
        const ColumnKind kind = c.price      ? ColumnKind::Price
                                : c.amount   ? ColumnKind::Amount
                                : c.quantity ? ColumnKind::Quantity
                                             : ColumnKind::Text;
        list.columns.push_back({c.field, c.caption, c.width, kind, c.summed});
    }
    return list;
}

void PendingTab::printList()
{
    // Prints the rows of the last search. Text typed into the search boxes since then has no
    // effect until the list is read again.
    previewListReport(listReport(), listQuery_);
}

// ---- party panel ---------------------------------------------------------------------------

void PendingTab::btnSearchGhsClick()
{
    if (document_.side == foundation::PartySide::None) return;
    // Unchecking may send toggled(false), which allPartiesToggled ignores, so opening the panel
    // does not start a search.
    chkGhsAll->setChecked(false);
    RzPanel_Ghs2->filter({});
    // Puts the panel's top left corner at the bottom left of the party box, in the tab's
    // coordinates: a box at (80, 6) with a height of 24 puts it at (80, 30).
    RzPanel_Ghs2->move(tGhsName->mapTo(this, QPoint(0, tGhsName->height())));
    RzPanel_Ghs2->show();
    RzPanel_Ghs2->raise();
}

// textEdited comes from typing and not from setText, so filling the box in partyChosen or
// allPartiesToggled does not open the panel again. Typing narrows the chooser; the document list
// waits for a choice or a search.
void PendingTab::partyTextEdited(const QString& text)
{
    const QSignalBlocker quiet(chkGhsAll);
    chkGhsAll->setChecked(false);
    const QString t = text.trimmed();
    const PartyTexts& party = partyTexts(document_.side);
    const bool placeholder = t == QString::fromUtf8(party.all) || t == QString::fromUtf8(party.current);
    // The placeholder texts are not names, so they show the whole chooser instead of filtering it
    // down to nothing.
    RzPanel_Ghs2->filter(placeholder ? QString() : t);
    RzPanel_Ghs2->move(tGhsName->mapTo(this, QPoint(0, tGhsName->height())));
    RzPanel_Ghs2->show();
    RzPanel_Ghs2->raise();
}

void PendingTab::partyChosen(const QString& name)
{
    tGhsName->setText(name);
    // Hidden before the search, which moves the focus to the list the panel was covering.
    RzPanel_Ghs2->hide();
    search();
}

void PendingTab::allPartiesToggled(bool on)
{
    if (!on) return;
    // The box shows the placeholder for all parties, which partyText reads as no filter, so the
    // search that follows lists the documents of every party.
    tGhsName->setText(QString::fromUtf8(partyTexts(document_.side).all));
    RzPanel_Ghs2->hide();
    search();
}

} // namespace tarv::ui
