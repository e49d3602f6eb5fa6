/*
 * Builds one configurable query screen from a QueryTabKind and runs its SQL. Every trigger (search
 * button, filter box, view switch, showing the tab, an audit notice) ends in search(), which turns
 * the filter boxes into conditions, opens the list query of the chosen view and lets openDetail()
 * follow the current row. kind_ and views_ are parallel: the same index picks the description in
 * one and the live widgets in the other. filter_ carries the conditions of the last search from
 * the list to its detail. A window normally calls reset() on activation and supplies its own
 * behaviour through the setter callbacks.
 */
#include "ui/document/querytab.h"

#include "foundation/documents/notices.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "ui/formactions.h"
#include "ui/document/party.h"
#include "ui/formkit.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QKeyEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarv::ui {

// The live widgets and queries of one view, at the same index as its QueryView. The struct owns
// nothing: the objects are Qt children of the tab or of its panels. detail, detailQuery and label
// stay null when the view describes no detail, so they are tested before use.
struct QueryTab::ViewParts {
    QRadioButton* radio = nullptr;
    QWidget* panel = nullptr;
    Grid* list = nullptr;
    foundation::NamedQuery* listQuery = nullptr;
    Grid* detail = nullptr;
    foundation::NamedQuery* detailQuery = nullptr;
    QLabel* label = nullptr;
};

namespace {

QDate queryTabToday(const foundation::Session& s)
{
    // "Today" is the session clock's date, not the machine's. Text that does not match the pattern
    // gives an invalid QDate.
    return QDate::fromString(s.clock.today(), QStringLiteral("yyyy-MM-dd"));
}

QStringList queryTabFields(const std::vector<const char*>& fields)
{
    QStringList out;
    for (const char* f : fields) out << QLatin1String(f);
    return out;
}

void fillQueryTabWarehouses(QComboBox& box, foundation::Db& db, const foundation::Session& s)
{
    fillOperatorWarehouseCombo(box, db, s, QString::fromUtf8(allWarehousesCaption));
}

} // namespace

Grid* makeQueryGrid(const QueryGrid& g, QAbstractItemModel* model, QWidget* parent)
{
    auto* grid = named(new Grid(parent), g.name);
    grid->setColumns(g.columns);
    grid->setFooters(g.footers);
    grid->setKeyField(QLatin1String(g.keyField));
    grid->setModel(model);
    return grid;
}

// The kind is kept by pointer, not copied, so it must outlive the tab. actions_ stays null until
// the action table is built near the end, and viewChanged() relies on that to run no search on a
// half-built tab.
QueryTab::QueryTab(foundation::Db& db, foundation::Session& s, const QueryTabKind& kind, QWidget* parent)
    : QWidget(parent), db_(db), s_(s), kind_(&kind)
{
    setObjectName(QLatin1String(kind.objectName));

    period = new PeriodBox(this, [&s] { return queryTabToday(s); });
    if (kind.periodBox) period->setObjectName(QLatin1String(kind.periodBox));
    period->tdate1->setObjectName(QLatin1String(kind.periodFrom));
    period->tdate2->setObjectName(QLatin1String(kind.periodTo));
    warehouses = named(new QComboBox(this), kind.warehouseBox);
    warehouses->setMinimumWidth(120);
    key = named(new KeyBox(this), kind.keyBox);
    auto* filters = filterRow_ = new QHBoxLayout;
    filters->addWidget(new QLabel(QString::fromUtf8(kind.periodCaption), this));
    filters->addWidget(period);
    if (kind.warehouseFilter) {
        filters->addWidget(new QLabel(QString::fromUtf8(kind.warehouseCaption), this));
        filters->addWidget(warehouses);
    } else {
        // The box exists even without a warehouse filter, because search() and reset() use it
        // unconditionally. Left empty, its current index is -1 and it adds no condition.
        warehouses->hide();
    }
    if (kind.keyCaption) {
        keyCaption_ = new QLabel(QString::fromUtf8(kind.keyCaption), this);
        if (kind.keyLabel) keyCaption_->setObjectName(QLatin1String(kind.keyLabel));
        filters->addWidget(keyCaption_);
        key->setMinimumWidth(120);
        filters->addWidget(key, 1);
    } else {
        key->hide();
    }
    if (kind.customerPanel) {
        partyButton = named(new QToolButton(this), kind.customerPanel->button);
        partyButton->setText(QStringLiteral("…"));
        // Clicking the button leaves the keyboard focus where it is, so a user typing in the key
        // box can go on and eventFilter() still sees the keys.
        partyButton->setFocusPolicy(Qt::NoFocus);
        filters->addWidget(partyButton);
    }
    if (kind.searchButton) filters->addWidget(actionButton(kind.searchButton, "查询(F2)", this));

    auto* viewsLayout = new QVBoxLayout;
    views_.resize(kind.views.size());
    for (std::size_t i = 0; i < kind.views.size(); ++i) {
        const QueryView& v = kind.views[i];
        ViewParts& p = views_[i];
        p.radio = named(new QRadioButton(QString::fromUtf8(v.caption), this), v.radio);
        filters->addWidget(p.radio);
        p.panel = new QWidget(this);
        if (v.panel) p.panel->setObjectName(QLatin1String(v.panel));
        p.listQuery = new foundation::NamedQuery(db, QLatin1String(v.list.query), this);
        p.list = makeQueryGrid(v.list, p.listQuery, p.panel);
        auto* panelLayout = new QVBoxLayout(p.panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        if (v.detail) {
            const QueryDetail& d = *v.detail;
            auto* details = new QWidget(p.panel);
            p.detailQuery = new foundation::NamedQuery(db, QLatin1String(d.grid.query), this);
            p.detail = makeQueryGrid(d.grid, p.detailQuery, details);
            auto* detailLayout = new QVBoxLayout(details);
            detailLayout->setContentsMargins(0, 0, 0, 0);
            auto* caption = new QHBoxLayout;
            if (d.caption) caption->addWidget(new QLabel(QString::fromUtf8(d.caption), details));
            p.label = new QLabel(details);
            if (d.label) p.label->setObjectName(QLatin1String(d.label));
            caption->addWidget(p.label, 1);
            detailLayout->addLayout(caption);
            detailLayout->addWidget(p.detail, 1);
            auto* split = new QSplitter(Qt::Vertical, p.panel);
            split->addWidget(p.list);
            split->addWidget(details);
            split->setStretchFactor(0, 3);
            split->setStretchFactor(1, 2);
            panelLayout->addWidget(split);
            // openDetail() works on the chosen view, not on the grid that sent the signal.
            connect(p.list, &Grid::currentRowChanged, this, [this] { openDetail(); });
        } else {
            panelLayout->addWidget(p.list);
        }
        if (i > 0) p.panel->hide();
        viewsLayout->addWidget(p.panel, 1);
        connect(p.list, &Grid::activated, this, [this] { viewClick(); });
        // Switching views toggles two radio buttons, one off and one on. Reacting only to the one
        // going on gives a single viewChanged() for each switch.
        connect(p.radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on) viewChanged();
        });
    }
    // This already fires viewChanged(), but with no goods key and no actions yet it only sets the
    // panels and the key caption.
    if (!views_.empty()) views_.front().radio->setChecked(true);
    if (!kind.keyCaption) filters->addStretch(1);
    if (kind.goodsKeyBox) {
        goodsKeyCaption_ = new QLabel(QString::fromUtf8(kind.goodsKeyCaption), this);
        filters->addWidget(goodsKeyCaption_);
        goodsKey = named(new KeyBox(this), kind.goodsKeyBox);
        goodsKey->setMinimumWidth(120);
        filters->addWidget(goodsKey);
        // The goods key comes and goes with the view; the boxes before it stay where they are.
        for (QWidget* w : {static_cast<QWidget*>(goodsKeyCaption_), static_cast<QWidget*>(goodsKey)}) {
            QSizePolicy p = w->sizePolicy();
            p.setRetainSizeWhenHidden(true);
            w->setSizePolicy(p);
        }
    }

    std::vector<QPushButton*> buttons;
    buttons.push_back(actionButton(kind.viewButton, "查看单据", this));
    buttons.push_back(actionButton(kind.exportButton, "导出", this));
    buttons.push_back(actionButton(kind.cancelButton, "取消审核", this));
    buttons.push_back(actionButton(kind.exitButton, "退出", this));
    for (const QueryTabKind::ExtraButton& extra : kind.extraButtons) {
        const QString before = QLatin1String(extra.before ? extra.before : kind.exitButton);
        // Each extra goes directly in front of its anchor, so extras sharing an anchor keep their
        // order: A and B, both before the exit, give view, export, cancel, A, B, exit. An anchor
        // that is not found yields end(), and the button goes last.
        auto at = std::find_if(buttons.begin(), buttons.end(), [&](QPushButton* b) { return b->objectName() == before; });
        buttons.insert(at, actionButton(extra.name, extra.caption, this));
    }
    if (!kind.buttonOrder.empty()) {
        // A button the order does not name goes last rather than nowhere.
        const auto rank = [&](QPushButton* b) {
            const auto& order = kind.buttonOrder;
            // The rank is the position in the order. A name that is not listed gets order.size(),
            // higher than any listed one, and the stable sort keeps such buttons in their present
            // order among themselves.
            return std::find_if(order.begin(), order.end(), [&](const char* n) { return b->objectName() == QLatin1String(n); }) - order.begin();
        };
        std::stable_sort(buttons.begin(), buttons.end(), [&](QPushButton* a, QPushButton* b) { return rank(a) < rank(b); });
    }
    auto* buttonColumn = new QVBoxLayout;
    for (QPushButton* b : buttons) buttonColumn->addWidget(b);
    buttonColumn->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addLayout(viewsLayout, 1);
    body->addLayout(buttonColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(body, 1);

    connect(period, &PeriodBox::periodChosen, this, [this] { search(); });
    // Without a search button the boxes start the search themselves. QComboBox::activated fires
    // for a user's choice only, so refilling the box in reset() does not run the query.
    if (!kind.searchButton) {
        connect(warehouses, &QComboBox::activated, this, [this] { search(); });
        for (KeyBox* k : {key, goodsKey})
            if (k) connect(k, &QLineEdit::returnPressed, this, [this] { search(); });
    }
    // Run again now that the goods key exists, so that its visibility matches the first view.
    // There is still no search, as actions_ is null.
    viewChanged();

    std::vector<FormAction<QueryTab>> table;
    if (kind.searchButton)
        table.push_back({.control = kind.searchButton, .keys = {Qt::Key_F2}, .run = &QueryTab::search, .keyWhenOff = KeyWhenOff::Runs});
    table.push_back({.control = kind.viewButton, .enabled = &QueryTab::hasRows, .run = &QueryTab::viewClick});
    // With buttonsNeedRows false the button stays enabled over an empty view, which is why
    // exportClick() and cancelClick() test hasRows() themselves.
    table.push_back({.control = kind.exportButton, .enabled = kind.buttonsNeedRows ? &QueryTab::hasRows : nullptr, .run = &QueryTab::exportClick});
    table.push_back({.control = kind.cancelButton,
                     .module = kind.cancelRight ? kind.rightsModule : nullptr,
                     .rights = {kind.cancelRight},
                     .enabled = kind.buttonsNeedRows ? &QueryTab::hasRows : nullptr,
                     .run = &QueryTab::cancelClick});
    table.push_back({.control = kind.exitButton, .run = &QueryTab::exitClick});
    // From here on a change of view also searches.
    actions_ = new FormActions(*this, table, db, s);
    if (kind.menuView) buildMenu(kind);
    if (kind.customerPanel) buildCustomerPanel(*kind.customerPanel);
    // An audit or a cancel of the kind shown, in this window or another: the list follows.
    connect(&foundation::DocumentNotices::instance(), &foundation::DocumentNotices::changed, this, [this](const foundation::NoticeBurst& b) {
        // The prefix is read from kind_ when the notice arrives, so after setKind() the tab
        // follows the new kind.
        if (foundation::touches(b, db_, {kind_->prefix}, true)) search();
    });
}

// One menu serves all grids of the tab. The callback given to each grid sets the state of the
// shared cancel entry for that grid, so one grid's state does not carry over to another.
void QueryTab::buildMenu(const QueryTabKind& kind)
{
    auto* menu = new QMenu(this);
    menu->addAction(QString::fromUtf8(kind.menuView), this, [this] { viewClick(); });
    // The entry goes through the cancel button instead of calling cancelClick(), so whatever
    // disables the button also stops the menu entry.
    QAction* cancel = menu->addAction(QString::fromUtf8(kind.menuCancel), this, [this, name = kind.cancelButton] {
        auto* b = findChild<QPushButton*>(QLatin1String(name));
        if (b && b->isEnabled()) b->click();
    });
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const bool documents = kind.views[i].documents;
        views_[i].list->setContextMenu(menu, [cancel, documents] {
            cancel->setEnabled(documents);
            return true;
        });
        // Cancelling is offered from a documents list only, not from the lines below it.
        if (views_[i].detail) views_[i].detail->setContextMenu(menu, [cancel] {
            cancel->setEnabled(false);
            return true;
        });
    }
}

void QueryTab::buildCustomerPanel(const QueryTabKind::CustomerPanel& names)
{
    partyPanel = newPartyChooser(db_, foundation::PartySide::Customer, this);
    partyPanel->setObjectName(QLatin1String(names.panel));
    partyPanel->grid().setObjectName(QLatin1String(names.grid));
    partyPanel->setModifyAllowed(false);
    // The key above filters it.
    partyPanel->hideSearch();
    // The chooser's own buttons are looked up by their built-in names and then given the names of
    // this kind. After this, a search for the built-in names finds them only if the kind uses the
    // same ones.
    if (auto* b = partyPanel->findChild<QPushButton*>(QStringLiteral("btnOK"))) b->setObjectName(QLatin1String(names.ok));
    if (auto* b = partyPanel->findChild<QPushButton*>(QStringLiteral("btnExit"))) b->setObjectName(QLatin1String(names.exit));
    partyAll = named(new QCheckBox(QString::fromUtf8(partyTexts(foundation::PartySide::Customer).searchAll), partyPanel), names.all);
    if (auto* l = qobject_cast<QBoxLayout*>(partyPanel->layout())) l->insertWidget(0, partyAll);
    partyPanel->resize(520, 260);
    partyPanel->hide();
    key->installEventFilter(this);
    // textEdited fires for typing only, not for setText(). The handlers below can therefore write
    // the chosen name into the key without popping the panel up again.
    connect(key, &QLineEdit::textEdited, this, [this](const QString& text) { popPartyPanel(text.trimmed()); });
    connect(partyButton, &QToolButton::clicked, this, [this] { popPartyPanel({}); });
    connect(partyPanel, &PartnerChooser::chosen, this, [this](const QString&, const QString& name) {
        key->setText(name);
        partyPanel->hide();
        search();
    });
    connect(partyAll, &QCheckBox::toggled, this, [this](bool on) {
        // Only ticking means something. Clearing the box leaves the key and the rows as they are.
        if (!on) return;
        key->setText(QString::fromUtf8(partyTexts(foundation::PartySide::Customer).all));
        partyPanel->hide();
        search();
    });
}

void QueryTab::popPartyPanel(const QString& text)
{
    // The tick is cleared at each pop-up so that the next click on it turns it on and triggers the
    // search; left ticked, that click would only untick it. The blocker keeps the clearing itself
    // silent.
    const QSignalBlocker quiet(partyAll);
    partyAll->setChecked(false);
    const PartyTexts& texts = partyTexts(foundation::PartySide::Customer);
    const bool placeholder = text == QString::fromUtf8(texts.all) || text == QString::fromUtf8(texts.current);
    // A placeholder in the key is no customer name, so the panel then lists without a filter.
    partyPanel->filter(placeholder ? QString() : text);
    // Places the panel's top left corner at the bottom left of the key, in the tab's coordinates:
    // a key at (200, 8) with a height of 24 puts it at (200, 32). raise() then lifts it over the
    // grids it overlaps.
    partyPanel->move(key->mapTo(this, QPoint(0, key->height())));
    partyPanel->show();
    partyPanel->raise();
}

bool QueryTab::eventFilter(QObject* watched, QEvent* event)
{
    // While the key box has the focus, the panel is offered each key press first. One it takes is
    // swallowed here and does not reach the box.
    if (watched == key && partyPanel && event->type() == QEvent::KeyPress && partyPanel->takeBoxKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

QString QueryTab::typedKey() const
{
    const QString typed = foundation::sanitizeText(key->text().trimmed());
    if (!kind_->customerPanel) return typed;
    const PartyTexts& texts = partyTexts(foundation::PartySide::Customer);
    // The placeholders are special only for a kind with a customer panel; elsewhere the same words
    // are an ordinary search key.
    return typed == QString::fromUtf8(texts.all) || typed == QString::fromUtf8(texts.current) ? QString() : typed;
}

QueryTab::~QueryTab()
{
    // The queries go before the grids that show them; nothing may react to that any more.
    for (ViewParts& p : views_)
        for (Grid* g : {p.list, p.detail})
            if (g) {
                // Drops the connections that have the tab as their context, the lambdas included.
                // Otherwise a late row change could call openDetail() while the tab is being taken
                // apart.
                g->disconnect(this);
                g->setModel(nullptr);
            }
}

void QueryTab::setViewer(std::function<void(const QString&)> view)
{
    view_ = std::move(view);
}

void QueryTab::setConditions(std::function<void(QueryFilter&)> add)
{
    conditions_ = std::move(add);
}

void QueryTab::setListConditions(std::function<void(QueryFilter&)> add)
{
    listConditions_ = std::move(add);
}

// The new kind must outlive the tab, as in the constructor, and must describe at least as many
// views as were built, with a detail wherever one was built. Widgets, object names and query
// objects stay; only texts, columns and footers change. No search is run here.
void QueryTab::setKind(const QueryTabKind& kind)
{
    // The rows and conditions of the other kind's statements go first: a detail reopened on
    // them would name the other kind's columns.
    filter_ = {};
    for (ViewParts& p : views_) {
        p.listQuery->close();
        if (p.detailQuery) p.detailQuery->close();
        if (p.label) p.label->clear();
    }
    kind_ = &kind;
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const QueryView& v = kind.views[i];
        ViewParts& p = views_[i];
        p.radio->setText(QString::fromUtf8(v.caption));
        p.list->setColumns(v.list.columns);
        p.list->setFooters(v.list.footers);
        // The columns were just replaced, so the session's settings are applied to the new ones.
        p.list->applySession(s_);
        if (p.detail) {
            p.detail->setColumns(v.detail->grid.columns);
            p.detail->setFooters(v.detail->grid.footers);
            p.detail->applySession(s_);
        }
    }
    showKeyCaption();
}

void QueryTab::showKeyCaption()
{
    if (!keyCaption_ || views_.empty()) return;
    // A caption of the view wins over that of the kind.
    const char* caption = kind_->views[static_cast<std::size_t>(view())].keyCaption;
    keyCaption_->setText(QString::fromUtf8(caption ? caption : kind_->keyCaption));
}

void QueryTab::setViewChanging(std::function<void()> changing)
{
    viewChanging_ = std::move(changing);
}

int QueryTab::view() const
{
    for (std::size_t i = 0; i < views_.size(); ++i)
        if (views_[i].radio->isChecked()) return static_cast<int>(i);
    // Also the answer when there are no views at all, so callers that index with it must know that
    // views exist.
    return 0;
}

void QueryTab::setView(int index)
{
    // Goes through the radio button, so a real change runs viewChanged() and its search, while
    // choosing the view already shown does nothing. An index out of range throws
    // std::out_of_range.
    views_.at(static_cast<std::size_t>(index)).radio->setChecked(true);
}

Grid* QueryTab::listGrid(int view) const
{
    return views_.at(static_cast<std::size_t>(view)).list;
}

Grid* QueryTab::detailGrid(int view) const
{
    return views_.at(static_cast<std::size_t>(view)).detail;
}

QRadioButton* QueryTab::viewButton(int view) const
{
    return views_.at(static_cast<std::size_t>(view)).radio;
}

Grid* QueryTab::visibleGrid() const
{
    // Throws when the tab has no views, since at(0) fails; hasRows() checks for that first.
    return listGrid(view());
}

// Puts the filters back without running a query; the rows change at the next search, such as the
// one in showEvent().
void QueryTab::reset()
{
    const QDate today = queryTabToday(s_);
    // From the first of the month to today: on the 17th the range covers the 1st to the 17th.
    period->setRange({QDate(today.year(), today.month(), 1), today});
    key->clear();
    if (goodsKey) goodsKey->clear();
    if (!views_.empty()) {
        // The first view is chosen silently, because its toggled signal would search with filters
        // that are only half reset. viewChanged() is skipped as a result, so the lines below set
        // the panels, the caption and the goods key by hand.
        const QSignalBlocker quiet(views_.front().radio);
        views_.front().radio->setChecked(true);
    }
    for (std::size_t i = 0; i < views_.size(); ++i) views_[i].panel->setVisible(i == 0);
    showKeyCaption();
    if (goodsKey) {
        const bool shown = !kind_->views.empty() && !kind_->views.front().goodsFields.empty();
        goodsKeyCaption_->setVisible(shown);
        goodsKey->setVisible(shown);
    }
    if (partyPanel) {
        partyPanel->hide();
        partyPanel->open(s_);
    }
    if (!kind_->warehouseFilter) warehouses->clear();
    else if (kind_->fillWarehouses) kind_->fillWarehouses(*warehouses, db_, s_);
    else fillQueryTabWarehouses(*warehouses, db_, s_);
    if (warehouses->count() > 0) warehouses->setCurrentIndex(0);
    for (ViewParts& p : views_)
        for (Grid* g : {p.list, p.detail})
            if (g) g->applySession(s_);
    actions_->refresh();
}

void QueryTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (kind_->searchesWhenShown) search();
}

void QueryTab::viewChanged()
{
    const int shown = view();
    for (std::size_t i = 0; i < views_.size(); ++i) views_[i].panel->setVisible(static_cast<int>(i) == shown);
    showKeyCaption();
    if (goodsKey) {
        const bool on = !kind_->views[static_cast<std::size_t>(shown)].goodsFields.empty();
        goodsKeyCaption_->setVisible(on);
        goodsKey->setVisible(on);
    }
    // Runs before the search, so what the window changes here already counts in it.
    if (viewChanging_) viewChanging_();
    // Null only while the constructor is still running.
    if (actions_) search();
}

void QueryTab::search()
{
    if (views_.empty()) return;
    const int shown = view();
    const QueryView& v = kind_->views[static_cast<std::size_t>(shown)];
    ViewParts& p = views_[static_cast<std::size_t>(shown)];

    // Placeholders are positional, so each piece of SQL and its values must be added in the same
    // order. With the default warehouse column, a date column h.j_jhrq and warehouse 01, the text
    // is " AND h.j_jhrq BETWEEN ? AND ? AND h.ck_sn=?" with the values from, to, 01. The callbacks
    // that add conditions must keep to this as well.
    QueryFilter f;
    if (kind_->limitRows) kind_->limitRows(f, s_);
    const PeriodBounds bounds = period->bounds();
    f.sql += QStringLiteral(" AND ") + QLatin1String(kind_->dateColumn) + QStringLiteral(" BETWEEN ? AND ?");
    f.values << bounds.from << bounds.to;
    const QString warehouse = warehouses->currentIndex() < 0 ? QString() : getComboCode(*warehouses, warehouses->currentIndex());
    // An empty box (no warehouse to choose) filters nothing, as "all warehouses" does.
    if (!warehouse.isEmpty() && warehouse != QLatin1String(allItemKey)) {
        f.sql += QStringLiteral(" AND ") + QLatin1String(kind_->warehouseColumn) + QStringLiteral("=?");
        f.values << warehouse;
    }
    // A typed key is ignored in a view that names no fields for it.
    if (const QString typed = typedKey(); !typed.isEmpty() && !v.keyFields.empty())
        f.sql += QStringLiteral(" AND ") + foundation::anyFieldLike(queryTabFields(v.keyFields), typed, f.values);
    if (goodsKey && !v.goodsFields.empty())
        if (const QString typed = foundation::sanitizeText(goodsKey->text().trimmed()); !typed.isEmpty())
            f.sql += QStringLiteral(" AND ") + foundation::anyFieldLike(queryTabFields(v.goodsFields), typed, f.values);
    if (conditions_) conditions_(f);
    // The copy is taken between the two callbacks: a detail that repeats the filter gets the
    // window's general conditions but not those meant for the list alone, which may name things
    // its statement lacks.
    filter_ = f;
    if (listConditions_) listConditions_(f);

    // The tail comes last because GROUP BY and ORDER BY must follow the WHERE conditions.
    foundation::openQuery(*p.listQuery, QLatin1String(v.select) + f.sql + QLatin1String(v.tail ? v.tail : ""), f.values);
    if (v.detail) {
        // A detail needs a current row, so the first is chosen if the query left none.
        // openDetail() is then called in any case, since an empty list has to clear its detail
        // too.
        if (p.list->rowCount() > 0 && p.list->currentRow() < 0) p.list->setCurrentRow(0);
        openDetail();
    }
    actions_->refresh();
}

void QueryTab::openDetail()
{
    const int shown = view();
    const QueryView& v = kind_->views[static_cast<std::size_t>(shown)];
    ViewParts& p = views_[static_cast<std::size_t>(shown)];
    if (!v.detail) return;
    const QueryDetail& d = *v.detail;
    if (p.list->rowCount() > 0) {
        const GridRow row = p.list->current();
        QStringList label;
        for (const char* field : d.labelFields) label << row.text(QLatin1String(field));
        p.label->setText(label.join(QLatin1Char(' ')));
        QString sql = QLatin1String(d.select);
        foundation::SqlParams values;
        // These are the conditions of the last search, not what the boxes say now, so the detail
        // keeps matching the list even after a box was edited.
        if (d.withFilter) {
            sql += filter_.sql;
            values = filter_.values;
        }
        sql += QStringLiteral(" AND ") + QLatin1String(d.column) + QStringLiteral("=?") + QLatin1String(d.order ? d.order : "");
        // The row's value is bound last, matching its place behind the filter: a period and a
        // warehouse give three values, and this is the fourth.
        values << row.value(QLatin1String(d.by));
        foundation::openQuery(*p.detailQuery, sql, values);
    } else {
        // With no list row, the lines and label of an earlier one must not stay on screen.
        p.detailQuery->close();
        p.label->clear();
    }
    actions_->refresh();
}

bool QueryTab::hasRows() const
{
    return !views_.empty() && visibleGrid()->rowCount() > 0;
}

QString QueryTab::currentNumber() const
{
    const int shown = view();
    // In a view whose rows are no documents, the number comes from the current row of the detail,
    // provided the view has one.
    const bool inDetail = !views_.empty() && kind_->views[static_cast<std::size_t>(shown)].documentInDetail && detailGrid(shown);
    return (inDetail ? detailGrid(shown) : visibleGrid())->currentValue(QLatin1String(kind_->numberField)).toString();
}

void QueryTab::viewClick()
{
    // Without a viewer set, the view button, the menu entry and the activation of a row all do
    // nothing.
    if (!hasRows() || !view_) return;
    const QString number = currentNumber();
    if (!number.isEmpty()) view_(number);
}

void QueryTab::exportClick()
{
    if (!hasRows()) return;
    visibleGrid()->exportToExcel();
}

void QueryTab::cancelClick()
{
    // Tested before the rows, so a view without documents gets the explanation even when it is
    // empty.
    if (!kind_->views[static_cast<std::size_t>(view())].documents) {
        msg().notice(QString::fromUtf8(kind_->cancelOnlyDocuments));
        return;
    }
    if (!hasRows()) return;
    if (kind_->cancelQuestion && !msg().confirm(QString::fromUtf8(kind_->cancelQuestion))) return;
    // Read once, before the cancel: a notice can rerun the search and move the current row before
    // the signal below is emitted, which must still name this document.
    const QString number = currentNumber();
    // The engine asks its own questions and refuses while a later step holds the document.
    MessagePrompter ask;
    // Declared outside the block so that the result survives it, while the held notices end before
    // cancelled is emitted.
    foundation::PostingResult done;
    {
        // The lists show the cancel before the command returns.
        const foundation::HeldNotices held;
        done = foundation::cancelAudit(db_, s_, number, ask);
    }
    // Listeners hear of successful cancels only.
    if (done) emit cancelled(number);
}

void QueryTab::exitClick()
{
    // The tab does not close anything itself; the window connected to the signal decides.
    emit closeRequested();
}

} // namespace tarv::ui
