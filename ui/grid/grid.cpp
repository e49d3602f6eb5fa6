/*
 * Joins a table view, its model and a footer bar into one grid widget. Column designs are kept
 * whole, narrowed by price rights, handed to the model and then given the designed look, the saved
 * layout and the widths their figures need, in that order. Filters go to the model, while a sort
 * goes there or into the SQL of the source query. When the model announces new rows, the chosen
 * ones are noted by key beforehand and found again afterwards, and the footers are summed anew. An
 * edit travels from the delegate through a pending record to a signal, sent once the editor has
 * closed.
 */
#include "ui/grid/grid.h"

#include "foundation/db/dbo.h"
#include "ui/grid/displayformat.h"
#include "ui/exports.h"
#include "ui/formats.h"
#include "ui/grid/griddata.h"
#include "ui/grid/gridmodel.h"
#include "ui/grid/xlsxexport.h"
#include "ui/modal.h"

#include <QApplication>
#include <QBasicTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QSqlRecord>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace tarv::ui {

namespace {

// The one hook shared by all grids, created empty at the first call, so it can be used whatever
// the order of static initialisation.
GridPrintHook& printHook()
{
    static GridPrintHook hook;
    return hook;
}

// Tells whether an operator holding the given rights may see a column. Both asks for the two
// rights together.
bool allowed(PriceRight need, bool cost, bool sales)
{
    switch (need) {
    case PriceRight::None: return true;
    case PriceRight::CostPrice: return cost;
    case PriceRight::SalesPrice: return sales;
    case PriceRight::Both: return cost && sales;
    }
    // Reached for a value outside the enumeration: the column then stays out of sight.
    return false;
}

// Sort fields and summed fields reach SQL text, so only column names pass.
bool isColumnName(const QString& name, bool qualified)
{
    // The plain form takes a single name. The dotted one allows one qualifier before it: "g.price"
    // passes, while "a.b.c" and "price desc" do not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression dotted(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    return (qualified ? dotted : plain).match(name).hasMatch();
}

// True when `word` stands at position i as a whole word in any letter case. The neighbours are
// checked too, so "order" is not found in "reorder" or "orders". A position at the end of the text
// gives false.
bool isWordAt(const QString& sql, qsizetype i, QLatin1StringView word)
{
    auto isName = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    if (i > 0 && isName(sql[i - 1])) return false;
    if (QStringView(sql).mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
    const qsizetype end = i + word.size();
    return end >= sql.size() || !isName(sql[end]);
}

// The statement with its own order clause (the last one outside brackets and quotes) replaced by
// `order`; a trailing limit stays at the end.
QString withOrder(const QString& sql, const QString& order)
{
    // Both positions stay -1 until the word is met outside brackets and quotes.
    qsizetype orderAt = -1;
    qsizetype limitAt = -1;
    int depth = 0;
    // The character that will close the quoted text being read, or null outside quotes.
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            // A doubled quote, as in 'it''s', closes the text here and opens it again at the next
            // character, so what follows still counts as quoted.
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u'[') {
            // A name in square brackets ends with another character than it began with.
            quote = u']';
        } else if (c == u'(') {
            // Inside brackets the depth is above 0, so the ordering of a subquery or a window is
            // left alone.
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && isWordAt(sql, i, QLatin1StringView("order"))) {
            // Skips the five letters of "order" and whatever white space follows, line breaks
            // included, before looking for "by".
            qsizetype j = i + 5;
            while (j < sql.size() && sql[j].isSpace()) ++j;
            if (isWordAt(sql, j, QLatin1StringView("by"))) {
                orderAt = i;
                // A limit met before this order clause belongs to an earlier part of the statement
                // and must not be moved to the end.
                limitAt = -1;
            }
        } else if (depth == 0 && isWordAt(sql, i, QLatin1StringView("limit"))) {
            limitAt = i;
        }
    }
    // Keeps the text before the order clause, else before the limit, else all of it. With "order
    // by b", the statement "select a from t order by a limit 5" is cut after "t", its tail is
    // "limit 5", and the result is "select a from t order by b limit 5".
    const qsizetype cut = orderAt >= 0 ? orderAt : limitAt >= 0 ? limitAt : sql.size();
    QString head = sql.left(cut);
    QString tail = limitAt >= 0 ? sql.mid(limitAt).trimmed() : QString();
    while (!head.isEmpty() && (head.back().isSpace() || head.back() == u';')) head.chop(1);
    while (tail.endsWith(u';')) tail.chop(1);
    // Trailing semicolons were taken off both parts above, since one left in the middle would end
    // the statement before the new order.
    return head + u' ' + order + (tail.isEmpty() ? QString() : u' ' + tail);
}

} // namespace

// A footer showing the number of rows shown, with the caption put directly before the figure.
GridFooter GridFooter::count(const QString& field, const QString& caption)
{
    return {field, Kind::Count, caption, {}};
}

// A footer showing the total of the column over the rows shown, written by the given pattern.
GridFooter GridFooter::sum(const QString& field, const QString& pattern)
{
    return {field, Kind::Sum, {}, pattern};
}

GridFooter GridFooter::text(const QString& field, const QString& text)
{
    return {field, Kind::Text, text, {}};
}

// A sum whose pattern is left empty here. The kind lets applySession choose the quantity or the
// amount format; for Number and Text it sets none.
GridFooter GridFooter::sum(const QString& field, ColumnKind kind)
{
    GridFooter f{field, Kind::Sum, {}, {}};
    f.valueKind = kind;
    return f;
}

// Shares ownership of the data, so the row can still be read after the grid has moved on to other
// data.
GridRow::GridRow(std::shared_ptr<const GridData> data, int sourceRow)
    : data_(std::move(data)), row_(sourceRow)
{
}

// An invalid row, a row number past the end of the data and an unknown field all give a null
// value, so callers need no checks of their own.
QVariant GridRow::value(const QString& field) const
{
    if (!isValid() || row_ >= data_->rowCount()) return {};
    const int column = data_->columnOf(field);
    return column < 0 ? QVariant() : data_->value(row_, column);
}

// Turns the filter into SQL: the fields of one condition are joined by OR, the conditions by AND.
// The values are appended in the same order as the question marks. A Prefix condition "A1" over
// two fields gives two LIKE terms in one bracket and the value "A1%" twice.
foundation::SqlCondition whereOf(const GridFilter& filter)
{
    QStringList parts;
    foundation::SqlParams values;
    for (const GridCondition& c : filter) {
        // A condition without text restricts nothing. NonZero carries no text, so it is exempt
        // from this test.
        if (c.kind != GridCondition::Kind::NonZero && c.text.isEmpty()) continue;
        QStringList any;
        for (const QString& field : c.fields) {
            const QString f = foundation::plainName(field);
            switch (c.kind) {
            case GridCondition::Kind::ContainsAny:
                any << f + QStringLiteral(" LIKE ? ESCAPE '\\'");
                // The typed text is escaped before the wildcards are added, so a percent sign in
                // it is searched for as a character.
                values << QStringLiteral("%") + foundation::likeLiteral(c.text) + QStringLiteral("%");
                break;
            case GridCondition::Kind::Prefix:
                any << f + QStringLiteral(" LIKE ? ESCAPE '\\'");
                values << foundation::likeLiteral(c.text) + QStringLiteral("%");
                break;
            case GridCondition::Kind::Equals:
                any << f + QStringLiteral("=?");
                values << c.text;
                break;
            case GridCondition::Kind::NonZero:
                // A null counts as zero here; compared directly it would yield null instead of
                // false.
                any << QStringLiteral("coalesce(") + f + QStringLiteral(",0)<>0");
                break;
            }
        }
        // A condition without fields is dropped, as an empty bracket would be invalid SQL.
        if (any.isEmpty()) continue;
        parts << QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    // A condition that holds for all rows, so the caller can place the result after "where" or
    // "and" without testing for an empty filter.
    if (parts.isEmpty()) return {QStringLiteral("1=1"), {}};
    return {parts.join(QStringLiteral(" AND ")), values};
}

// The text of one value under a pattern. Anything that converts to a number is formatted,
// including a text such as "12.5"; other text is shown as it stands, and null gives an empty text.
QString displayText(const QVariant& value, const QString& pattern)
{
    if (value.isNull()) return {};
    if (!pattern.isEmpty()) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok) return formatByPattern(d, pattern);
    }
    return value.toString();
}

// Row and column count within this table, not within the grid, and are not checked against its
// size.
QString GridTable::text(int row, int column) const
{
    return displayText(values[row][column], columns[column].pattern);
}

// Replaces the hook for all grids. An empty hook makes Grid::print do nothing.
void setGridPrintHook(GridPrintHook hook)
{
    printHook() = std::move(hook);
}

QColor cxStyleRed()
{
    return QColor(Qt::red);
}

// The footer row under the view, its cells kept under their columns as they are sized, moved
// and scrolled.
class GridFooterBar : public QWidget {
public:
    // The view, model and texts are borrowed, not owned. The pointer leads to the grid's own list,
    // so new texts appear at the next repaint without being handed over.
    GridFooterBar(QTableView* view, const GridModel* model, QStringList* texts, QWidget* parent)
        : QWidget(parent), view_(view), model_(model), texts_(texts)
    {
        // The font's height plus 8 pixels, leaving room around the text and for the line along the
        // top.
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().windowText().color());
        const QHeaderView* header = view_->horizontalHeader();
        // The left edge of the view's cell area in the bar's own coordinates, found through the
        // parent. The view must therefore lie inside the bar's parent widget.
        const int left = view_->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
        // Both counts bound the loop, since the header can gain or lose columns before the texts
        // are made anew.
        for (int c = 0; c < header->count() && c < texts_->size(); ++c) {
            if (header->isSectionHidden(c) || (*texts_)[c].isEmpty()) continue;
            // Three pixels stay free on either side. With `left` at 1, a section at position 100
            // and 80 wide gives a text box starting at 104 and 74 wide.
            const QRect cell(left + header->sectionViewportPosition(c) + 3, 0, header->sectionSize(c) - 6, height());
            // Horizontally the footer follows its column, so a total stands under its figures;
            // vertically it is centred.
            const Qt::Alignment align = (model_->alignment(c) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            p.drawText(cell, int(align), (*texts_)[c]);
        }
    }

private:
    QTableView* view_;
    const GridModel* model_;
    QStringList* texts_;
};

// The in-cell editor: the plain text of the raw value, never the display pattern. What is
// confirmed goes to the grid, not into the model; the form stores it and reopens its list.
class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Receives the cell and its new text when an edit is confirmed; it may be left unset.
    std::function<void(const QModelIndex&, const QString&)> confirmed;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // Aligned as the cell is, so the text does not jump when the editor opens.
        editor->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        return editor;
    }

    // Fills the editor and stores the same text as a property on it, where setModelData finds it
    // for comparison. Kept on the editor, it cannot be mixed up with that of another one.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        static_cast<QLineEdit*>(editor)->setText(text);
        editor->setProperty(openedWith, text);
    }

    // The model argument is deliberately unused: the new text leaves through `confirmed`. The
    // comparison is made on text, so "1.50" typed over "1.5" counts as an edit.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        // Confirming the value the cell already held is no edit.
        if (text != editor->property(openedWith).toString() && confirmed) confirmed(index, text);
    }

protected:
    // Enter and Tab confirm here and go no further: neither the grid's Enter (activated) nor the
    // form's keys or its focus chain see them.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor && event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // The text has to be committed before closing, because closing gives up the editor
                // that holds it. NoHint keeps the view from opening a neighbouring cell.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            default:
                break;
            }
        }
        // Other keys and events, such as Escape or loss of focus, get the standard treatment.
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    // Name of the property that holds the text an editor was opened with.
    static constexpr const char* openedWith = "tarvOpenedWith";
};

// The grid's table view: a single click on the cell that is already current opens its editor,
// once it is plain that the click does not begin a double click (which stays the row's
// activation).
class GridView : public QTableView {
public:
    using QTableView::QTableView;

    // Called after an editor has closed, whether the edit was confirmed or abandoned.
    std::function<void()> editorClosed;

    // Commits and closes the open editor from code. Both steps run directly, so `confirmed` and
    // `editorClosed` have been called by the time this returns.
    void commitOpenEditor()
    {
        if (state() != EditingState) return;
        for (QLineEdit* editor : viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
            // A closed editor may remain a child of the viewport until it is deleted, so hidden
            // ones are passed over.
            if (!editor->isVisible()) continue;
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            return;
        }
    }

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // The base class goes first, so that the view has left its editing state before the
        // callback runs, which may lead to the list being reopened.
        QTableView::closeEditor(editor, hint);
        if (editorClosed) editorClosed();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Read before the base class handles the press, which may itself make the clicked cell
        // current. Read later, the first click on a cell would look like a second one.
        const QModelIndex before = currentIndex();
        // A new press cancels an earlier click that was still waiting to open the editor.
        clickTimer_.stop();
        QTableView::mousePressEvent(event);
        const QModelIndex at = indexAt(event->position().toPoint());
        // Marks a plain left press on an editable cell that was current already. With a modifier
        // key held, or with an editor open, the press opens nothing.
        onCurrent_ = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && at.isValid() &&
                     at == before && (at.flags() & Qt::ItemIsEditable) && state() != EditingState;
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QTableView::mouseReleaseEvent(event);
        // The button must come up over the same cell; a drag to another one is no click.
        if (onCurrent_ && indexAt(event->position().toPoint()) == currentIndex()) {
            clicked_ = currentIndex();
            // The editor waits for the double-click interval, within which a second click would
            // arrive as a double click and stop the timer.
            clickTimer_.start(QApplication::doubleClickInterval(), this);
        }
        onCurrent_ = false;
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        clickTimer_.stop();
        // The release that ends a double click would otherwise start the timer again and open an
        // editor on top of the activation.
        onCurrent_ = false;
        QTableView::mouseDoubleClickEvent(event);
    }

    void timerEvent(QTimerEvent* event) override
    {
        // The base class runs timers of its own through this same handler, so theirs are passed
        // on.
        if (event->timerId() != clickTimer_.timerId()) {
            QTableView::timerEvent(event);
            return;
        }
        // A basic timer repeats until stopped; this makes it fire once.
        clickTimer_.stop();
        // The current cell may have changed, or the row may have gone, during the wait; then no
        // editor opens.
        if (clicked_.isValid() && clicked_ == currentIndex() && state() != EditingState) edit(clicked_);
    }

private:
    QBasicTimer clickTimer_;
    // A persistent index follows its cell when rows move and turns invalid when the cell
    // disappears.
    QPersistentModelIndex clicked_;
    // Holds between a press and its release: the press met the conditions for opening the editor.
    bool onCurrent_ = false;
};

// Builds the parts and wires them together. The child widgets and the model have Qt parents, which
// delete them.
Grid::Grid(QWidget* parent)
    : QWidget(parent), view_(new GridView(this)), model_(new GridModel(this))
{
    // The bar keeps a pointer to `footerTexts_`, so that member is assigned in place and must stay
    // part of the grid.
    footerBar_ = new GridFooterBar(view_, model_, &footerTexts_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(footerBar_);
    footerBar_->hide();

    view_->setModel(model_);
    // A form that focuses the grid means its rows: keys go to the view.
    setFocusProxy(view_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the form's next field, as in every other box; the arrows move
    // between cells. Otherwise a list is a trap for the keyboard.
    view_->setTabKeyNavigation(false);
    // Editable columns open their editor on F2 or a typed character; the click on the current
    // cell is the view's own.
    view_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Setting a delegate does not pass ownership, so the view is made its parent.
    auto* delegate = new GridCellDelegate(view_);
    delegate->confirmed = [this](const QModelIndex& index, const QString& text) {
        // Key, field and text are copied while the index still points at the edited row. Once the
        // list has been reopened the same index could mean another record.
        pendingEdit_ = PendingEdit{model_->row(index.row()).value(keyField()), model_->columns()[index.column()].spec.field, text};
    };
    view_->setItemDelegate(delegate);
    // The edit reaches the form only once the editor is gone, so that the form may reopen the
    // list under it.
    static_cast<GridView*>(view_)->editorClosed = [this] {
        // Nothing is pending when the editor was closed without a change.
        if (!pendingEdit_) return;
        // Cleared before the signal goes out, so a handler that closes another editor or reopens
        // the list cannot cause the same edit to be sent twice.
        const PendingEdit edit = *std::exchange(pendingEdit_, std::nullopt);
        emit cellEdited(edit.key, edit.field, edit.text);
    };
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    // Sends the view's keys through Grid::eventFilter first.
    view_->installEventFilter(this);

    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Section -1 stands for no sorted column, so no arrow is drawn.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setHighlightSections(false);

    connect(header, &QHeaderView::sectionClicked, this, &Grid::headerClicked);
    // The user may widen a column of figures, not narrow it below its widest figure.
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Hiding a column reports it resized to 0 before it counts as hidden; widened again then, it
        // would stand as a blank gap.
        if (size <= 0 || view_->horizontalHeader()->isSectionHidden(section)) return;
        // A section without an entry yields 0 and so has no lower limit.
        const int least = leastWidths_.value(section);
        // Sections in stretch mode are sized by the header itself and are left alone. Resizing
        // here raises the same signal again, but then the size equals the least width and the
        // handler ends.
        if (size < least && view_->horizontalHeader()->sectionResizeMode(section) == QHeaderView::Interactive)
            view_->horizontalHeader()->resizeSection(section, least);
    });
    auto repaintFooter = [this] { footerBar_->update(); };
    connect(header, &QHeaderView::sectionResized, this, repaintFooter);
    connect(header, &QHeaderView::sectionMoved, this, repaintFooter);
    connect(header, &QHeaderView::geometriesChanged, this, repaintFooter);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { emit activated(i.row()); });
    // This must follow setModel above, which gives the view a new selection model. Listeners
    // receive -1 when no row is current.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { emit currentRowChanged(i.isValid() ? i.row() : -1); });
    // The model announces a renewal before its rows change and again afterwards; the first signal
    // notes the keys that the second one looks up.
    connect(model_, &GridModel::aboutToRenew, this, &Grid::noteChosenRows);
    connect(model_, &GridModel::rowsRenewed, this, &Grid::rowsRenewed);
    connect(model_, &GridModel::contentChanged, this, &Grid::updateFooters);
}

Grid::~Grid() = default;

// The whole design is kept, including columns the operator may not see, so that a right granted
// later can bring them back.
void Grid::setColumns(std::vector<GridColumn> columns)
{
    columns_ = std::move(columns);
    rebuildColumns();
}

void Grid::setPriceRights(bool canSeeCostPrice, bool canSeeSalesPrice)
{
    costRight_ = canSeeCostPrice;
    salesRight_ = canSeeSalesPrice;
    rebuildColumns();
}

// Replaces the footers; the bar takes up room only while there are some.
void Grid::setFooters(std::vector<GridFooter> footers)
{
    footers_ = std::move(footers);
    footerBar_->setVisible(!footers_.empty());
    updateFooters();
}

// Gives the model the columns allowed by the present rights. The sort and the least widths are
// dropped first, because widths are held by section number and the numbers may shift. The designed
// look comes next, the saved layout over it, and the fitting last, so that a saved width too
// narrow for its figures is widened.
void Grid::rebuildColumns()
{
    std::vector<GridColumn> shown;
    for (const GridColumn& c : columns_)
        if (allowed(c.priceRight, costRight_, salesRight_)) shown.push_back(c);
    sortField_.clear();
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    leastWidths_.clear();
    model_->setColumns(shown);
    applyColumnLook();
    applyLayout();
    fitFigureColumns();
}

// Applies the session's number formats, column conditions and price rights. It sets the rights
// directly rather than through setPriceRights, so the columns are rebuilt once, after all their
// specs have changed.
void Grid::applySession(const foundation::Session& s)
{
    for (GridColumn& c : columns_) {
        switch (c.kind) {
        case ColumnKind::Amount: setAmountColumnFormat(c, s); break;
        case ColumnKind::Price:
            // Cost prices have a format of their own; other prices share that of amounts.
            if (c.priceRight == PriceRight::CostPrice) setCostColumnFormat(c, s);
            else setAmountColumnFormat(c, s);
            break;
        case ColumnKind::Total: setTotalColumnFormat(c, s); break;
        case ColumnKind::Quantity: setQtyColumnFormat(c, s); break;
        case ColumnKind::Text:
        case ColumnKind::Number: break;
        }
        // A column with a condition has its designed visibility overwritten by the answer for this
        // session.
        if (c.shown) c.visible = c.shown(s);
    }
    for (GridFooter& f : footers_) {
        if (f.kind != GridFooter::Kind::Sum) continue;
        // Quantity sums take the quantity format and the other figure kinds the amount format,
        // while sums of kind Number or Text keep the pattern they were given.
        if (f.valueKind == ColumnKind::Quantity) setQtySummaryFormat(f, s);
        else if (f.valueKind != ColumnKind::Number && f.valueKind != ColumnKind::Text) setAmountSummaryFormat(f, s);
    }
    costRight_ = s.canSeeCostPrice;
    salesRight_ = s.canSeeSalesPrice;
    rebuildColumns();
    updateFooters();
}

// Adopts a layout file. If there is none the designed look returns, yet the path is still
// remembered for saveLayout to compare with.
void Grid::setLayoutFile(const QString& path)
{
    layoutFile_ = path;
    layout_.reset();
    if (QFile::exists(path)) {
        QSettings ini(path, QSettings::IniFormat);
        Layout l;
        l.order = ini.value(QStringLiteral("Columns/order")).toStringList();
        l.hidden = ini.value(QStringLiteral("Columns/hidden")).toStringList();
        ini.beginGroup(QStringLiteral("Widths"));
        for (const QString& field : ini.childKeys()) l.widths.insert(field, ini.value(field).toInt());
        layout_ = l;
    }
    // The old limits go first, or the resize handler would push the widths set below back up to
    // them.
    leastWidths_.clear();
    applyColumnLook();
    applyLayout();
    fitFigureColumns();
}

// The saved order, visibility and widths over the designed ones; columns the grid lacks now
// (a right not held) are skipped and take their place when they come.
void Grid::applyLayout()
{
    if (!layout_) return;
    // Counts the columns actually placed. With a saved order a, b, c and b absent, a goes to
    // position 0 and c to 1; columns the file does not name end up behind them.
    int next = 0;
    for (const QString& field : layout_->order) {
        if (columnOf(field) < 0) continue;
        moveColumn(field, next++);
        setColumnHidden(field, layout_->hidden.contains(field));
        const int width = layout_->widths.value(field);
        // A width of 0 means none was saved, or the column was hidden when saved; it then keeps
        // its designed width.
        if (width > 0) setColumnWidth(field, width);
    }
}

void Grid::applyColumnLook()
{
    QHeaderView* header = view_->horizontalHeader();
    // The designed order again, then the designed widths and visibility.
    for (int logical = 0; logical < header->count(); ++logical)
        header->moveSection(header->visualIndex(logical), logical);
    const auto& columns = model_->columns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        // Width and visibility come from the spec, undoing what the user or an earlier layout had
        // set.
        view_->setColumnWidth(c, columns[c].spec.width);
        view_->setColumnHidden(c, !columns[c].spec.visible);
    }
    // Sets the resize modes again, as fitting may have changed them for single sections.
    setAutoColumnWidth(autoWidth_);
}

// The stored statements and held keys belong to the former source and would be wrong for the new
// one.
void Grid::setModel(QAbstractItemModel* model)
{
    serverBaseSql_.clear();
    serverSetSql_.clear();
    heldCurrent_.clear();
    heldSelected_.clear();
    model_->setSource(model);
}

void Grid::setKeyField(const QString& field)
{
    keyField_ = field;
}

// The field that identifies a record: the one set, else "id" if the data has it, else the first
// designed column, even if that one is not shown.
QString Grid::keyField() const
{
    if (!keyField_.isEmpty()) return keyField_;
    if (model_->store().columnOf(QStringLiteral("id")) >= 0) return QStringLiteral("id");
    return columns_.empty() ? QString() : columns_.front().field;
}

// Before the list reads its rows again: what the user had chosen, by key.
void Grid::noteChosenRows()
{
    if (!view_->currentIndex().isValid() && heldCurrent_.isValid()) return; // kept from a reopen in progress
    // With no current row a null value is stored, which later counts as nothing to find.
    heldCurrent_ = currentRow() >= 0 ? currentKey() : QVariant();
    heldSelected_.clear();
    // In single selection the current row is the whole choice, so no list of keys is needed.
    if (view_->selectionMode() == QAbstractItemView::ExtendedSelection)
        for (const QModelIndex& i : view_->selectionModel()->selectedRows()) heldSelected_ << model_->row(i.row()).value(keyField());
}

// Makes the first shown row with this value current. Values are compared as text, so the number 5
// finds "5". Rows hidden by a filter are not found, and a null value matches the first empty cell.
bool Grid::locate(const QString& field, const QVariant& value)
{
    const int column = model_->sourceColumn(field);
    if (column < 0) return false;
    const QString wanted = value.toString();
    for (int r = 0; r < model_->rowCount(); ++r) {
        if (model_->sourceValue(model_->sourceRow(r), column).toString() == wanted) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

void Grid::selectAll()
{
    if (view_->selectionMode() == QAbstractItemView::ExtendedSelection) view_->selectAll();
}

QAbstractItemModel* Grid::model() const
{
    return model_->source();
}

// Settles the grid after new rows have arrived: drops a sort that no longer applies, restores the
// choice by key, then renews the footers.
void Grid::rowsRenewed()
{
    // The form set a statement of its own: its order is the one shown now.
    if (serverSort_ && !sortField_.isEmpty() && !rerunning_) {
        // While the grid reruns the query itself, the new text is not yet in `serverSetSql_`. That
        // is why `rerunning_` is tested above; otherwise the sort just asked for would be cleared.
        const auto* query = qobject_cast<const foundation::NamedQuery*>(model_->source());
        if (query && query->sqlText() != serverSetSql_) {
            sortField_.clear();
            view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        }
    }
    // The records chosen before the list read its rows again, found by key.
    if (!view_->currentIndex().isValid() && model_->rowCount() > 0) {
        const int column = model_->sourceColumn(keyField());
        int current = -1;
        // A whole list chosen again is looked up by hash and selected in runs of rows, not row by row.
        QSet<QString> held;
        held.reserve(heldSelected_.size());
        for (const QVariant& key : std::as_const(heldSelected_)) held.insert(key.toString());
        // One pass does two jobs: it collects the runs of held rows and notes the current one. It
        // is needed even when no keys are held, since `current` is set inside it.
        const QItemSelection selection = column < 0 ? QItemSelection() : runsOf([&](int r) {
            const QVariant& key = model_->sourceValue(model_->sourceRow(r), column);
            // Only the first row with the key is taken, should the key occur more than once.
            if (current < 0 && heldCurrent_.isValid() && key == heldCurrent_) current = r;
            return !held.isEmpty() && held.contains(key.toString());
        });
        if (heldSelected_.isEmpty()) {
            // The former row if it was found, else the first one.
            setCurrentRow(std::max(current, 0));
        } else {
            view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // NoUpdate leaves the selection just made untouched. If the former current row is
            // gone, row 0 becomes current without being selected.
            view_->selectionModel()->setCurrentIndex(model_->index(std::max(current, 0), 0), QItemSelectionModel::NoUpdate);
        }
    }
    // A list that came back empty (a reopen in two steps) keeps them for the rows to come.
    if (model_->rowCount() > 0) {
        heldCurrent_.clear();
        heldSelected_.clear();
    }
    updateFooters();
}

// The shown rows `chosen` says, as runs of whole rows.
QItemSelection Grid::runsOf(const std::function<bool(int)>& chosen) const
{
    // Joins neighbouring chosen rows into one range: rows 2, 3, 4 and 7 become 2 to 4 and 7 to 7.
    // `chosen` is asked once per row from the top down, which rowsRenewed relies on to find the
    // first match.
    QItemSelection selection;
    const int lastColumn = std::max(0, model_->columnCount() - 1);
    const int rows = model_->rowCount();
    int run = -1;
    for (int r = 0; r < rows; ++r) {
        const bool in = chosen(r);
        if (in && run < 0) run = r;
        if (!in && run >= 0) {
            selection.select(model_->index(run, 0), model_->index(r - 1, lastColumn));
            run = -1;
        }
    }
    // Closes a run that reaches the last row, for which the loop saw no end.
    if (run >= 0) selection.select(model_->index(run, 0), model_->index(rows - 1, lastColumn));
    return selection;
}

// Rows chosen across a filter or a sort are held by their record and chosen again in runs: the
// view's selection would carry each chosen cell through the change, which freezes the window
// for a minute when thousands of rows are chosen.
void Grid::keepingChoice(const std::function<void()>& change)
{
    QItemSelectionModel* chosen = view_->selectionModel();
    // Read from the ranges: asking the selection row by row walks every range for each row.
    const QItemSelection ranges = chosen->selection();
    qsizetype count = 0;
    for (const QItemSelectionRange& range : ranges) count += range.height();
    // A few rows keep the order they were chosen in.
    if (count < 500) {
        change();
        return;
    }
    // One flag per record of the store. Record numbers stay the same when rows are filtered or
    // sorted, but `change` must not load other data, or the flags would mark other records.
    std::vector<char> held(static_cast<std::size_t>(model_->store().rowCount()), 0);
    for (const QItemSelectionRange& range : ranges)
        for (int r = range.top(); r <= range.bottom(); ++r) held[static_cast<std::size_t>(model_->sourceRow(r))] = 1;
    // Emptied before the change, so that the view has nothing to carry through it.
    chosen->clearSelection();
    change();
    // Rows the new filter leaves out are not asked for, and so are no longer chosen.
    chosen->select(runsOf([&](int r) { return held[static_cast<std::size_t>(model_->sourceRow(r))] != 0; }),
                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void Grid::setFilter(const QString& text, const QStringList& fields)
{
    setFilter(GridFilter{GridCondition::containsAny(text, fields)});
}

void Grid::setFilter(const GridFilter& filter)
{
    setFilter(filter, {});
}

void Grid::setFilter(const GridFilter& filter, GridCandidates candidates)
{
    // A guarded column the operator may not see does not filter either.
    GridFilter usable = filter;
    for (GridCondition& c : usable) {
        QStringList fields;
        for (const QString& f : c.fields) {
            // Fields are matched in any letter case. A field that belongs to no designed column is
            // not guarded and still filters.
            const auto guarded = std::find_if(columns_.begin(), columns_.end(), [&](const GridColumn& col) {
                return col.field.compare(f, Qt::CaseInsensitive) == 0 && !allowed(col.priceRight, costRight_, salesRight_);
            });
            if (guarded == columns_.end()) fields << f;
        }
        c.fields = fields;
    }
    // The candidates are moved away inside the callback, which is correct because keepingChoice
    // runs it exactly once.
    keepingChoice([&] { model_->setFilter(usable, std::move(candidates)); });
}

// The filter in force as SQL, taken from the model, so guarded fields have already been removed
// from it.
foundation::SqlCondition Grid::filterCondition() const
{
    return whereOf(model_->filter());
}

// Just sets the switch; it takes effect at the next sort.
void Grid::setServerSort(bool on)
{
    serverSort_ = on;
}

QString Grid::sortedField() const
{
    return sortField_;
}

// Repeated clicks on one header go from ascending to descending to unsorted. Another header starts
// at ascending.
void Grid::headerClicked(int section)
{
    const QString field = model_->columns()[section].spec.field;
    if (sortField_ != field) sortBy(field, Qt::AscendingOrder);
    else if (sortOrder_ == Qt::AscendingOrder) sortBy(field, Qt::DescendingOrder);
    else clearSort();
}

// Sorts by a field, on the server if that is switched on and the source is a query, else in
// memory. A field that is not among the grid's columns is ignored.
void Grid::sortBy(const QString& field, Qt::SortOrder order)
{
    const int column = columnOf(field);
    if (column < 0) return;
    auto* query = qobject_cast<foundation::NamedQuery*>(model_->source());
    const bool onServer = serverSort_ && query;
    if (onServer && serverSortExpression(model_->columns()[column].spec).isEmpty()) {
        // The server cannot order by this column. A click has already moved the header's arrow, so
        // it is put back to the sort in force.
        view_->horizontalHeader()->setSortIndicator(columnOf(sortField_), sortOrder_);
        return;
    }
    // Must be set before the rerun, which reads the field and order from these members.
    sortField_ = field;
    sortOrder_ = order;
    view_->horizontalHeader()->setSortIndicator(column, order);
    if (onServer) rerunServerSort();
    else keepingChoice([&] { model_->setSort(column, order); });
}

// Attaches a menu to the rows. The menu is held by a plain pointer, so it must outlive its use
// here. Without a `when` it opens at any request.
void Grid::setContextMenu(QMenu* menu, std::function<bool()> when)
{
    QTableView* v = view();
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    // Removes the connection of an earlier call, so a second menu replaces the first instead of
    // opening along with it.
    disconnect(v, &QWidget::customContextMenuRequested, this, nullptr);
    connect(v, &QWidget::customContextMenuRequested, this, [v, menu, when = std::move(when)](const QPoint& at) {
        if (!when || when()) menu->popup(v->viewport()->mapToGlobal(at));
    });
}

void Grid::clearSort()
{
    sortField_.clear();
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // With no sort field the rerun puts back the form's own statement and thus its order.
    if (serverSort_ && qobject_cast<foundation::NamedQuery*>(model_->source())) rerunServerSort();
    else keepingChoice([&] { model_->setSort(-1, Qt::AscendingOrder); });
}

// What the server orders a column by: its own sort field when that is a column name, else the
// statement's own result column of the field's name; empty when neither is one.
QString Grid::serverSortExpression(const GridColumn& spec) const
{
    // A sort field that is set but is no column name gives an empty result; the column's own field
    // is not tried in its place.
    if (!spec.sortField.isEmpty()) return isColumnName(spec.sortField, true) ? spec.sortField : QString();
    const auto* query = qobject_cast<const foundation::NamedQuery*>(model_->source());
    if (!query || !isColumnName(spec.field, false)) return {};
    const int column = query->record().indexOf(spec.field);
    // Uses the name as the statement's result spells it. The quotes are sound because the field
    // has passed the name check above.
    return column < 0 ? QString() : QLatin1Char('"') + query->record().fieldName(column) + QLatin1Char('"');
}

// Runs the query again in the chosen order. The source must be a NamedQuery; both callers test
// this beforehand.
void Grid::rerunServerSort()
{
    auto* query = qobject_cast<foundation::NamedQuery*>(model_->source());
    // A text the grid did not set is a new statement from the form and becomes the base. Each
    // order is built on that base, so clauses do not pile up: after sorting by name and clearing,
    // the base itself runs again.
    if (query->sqlText() != serverSetSql_) serverBaseSql_ = query->sqlText();
    QString sql = serverBaseSql_;
    const int column = columnOf(sortField_);
    if (column >= 0) {
        const QString expression = serverSortExpression(model_->columns()[column].spec);
        if (!expression.isEmpty())
            sql = withOrder(serverBaseSql_, QStringLiteral("order by ") + expression +
                                                (sortOrder_ == Qt::DescendingOrder ? QStringLiteral(" desc") : QString()));
    }
    // The same rows in another order: the footers stand as they are.
    rerunning_ = true;
    // Resets the flag on leaving by any path, including an exception from the second open below.
    const auto done = qScopeGuard([this] { rerunning_ = false; });
    const QString previous = query->sqlText();
    try {
        query->setSql(sql, query->params());
        query->open();
        // Recorded after the query has opened, so a failed statement is not taken for one in
        // force.
        serverSetSql_ = sql;
    } catch (const foundation::DbError&) {
        // The list stays as it was, in memory order, and keeps the form's own statement.
        query->setSql(previous, query->params());
        query->open();
        model_->setSort(column, sortOrder_);
    }
}

// The index serves both as model column and as the header's logical section. Hidden columns are
// found too, while those withheld for want of a right give -1.
int Grid::columnOf(const QString& field) const
{
    const auto& columns = model_->columns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        if (columns[c].spec.field.compare(field, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

void Grid::setMultiSelect(bool on)
{
    view_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int Grid::rowCount() const
{
    return model_->rowCount();
}

GridRow Grid::row(int viewRow) const
{
    return model_->row(viewRow);
}

int Grid::currentRow() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Selects a row and scrolls to it. A row out of range is ignored, which also covers an empty list.
void Grid::setCurrentRow(int viewRow)
{
    if (viewRow < 0 || viewRow >= model_->rowCount() || model_->columnCount() == 0) return;
    // Stays in the column the user was in, so moving between rows does not throw the cell cursor
    // back to the left.
    int column = view_->currentIndex().isValid() ? view_->currentIndex().column() : 0;
    const QModelIndex i = model_->index(viewRow, column);
    view_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(i);
}

// The selected rows, or the current one if none is selected; the result is empty when there is
// neither.
std::vector<GridRow> Grid::selectedRows() const
{
    std::vector<GridRow> rows;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows()) rows.push_back(model_->row(i.row()));
    if (rows.empty() && currentRow() >= 0) rows.push_back(current());
    return rows;
}

// One value per selected row, so duplicates remain and the list matches selectedRows entry for
// entry.
QVariantList Grid::selectedValues(const QString& field) const
{
    QVariantList values;
    for (const GridRow& r : selectedRows()) values << r.value(field);
    return values;
}

void Grid::setRowColour(std::function<QColor(const GridRow&)> rule)
{
    model_->rowColour = std::move(rule);
    // The rows themselves are unchanged, so a repaint is enough to show the new colours.
    view_->viewport()->update();
}

void Grid::setCellColour(std::function<QColor(const GridRow&, const QString&)> rule)
{
    model_->cellColour = std::move(rule);
    view_->viewport()->update();
}

// Counts and sums the rows shown, then writes the footer texts and fits the columns to them. Rows
// left out by a filter do not count.
void Grid::updateFooters()
{
    if (rerunning_) return;
    const int columnCount = model_->columnCount();
    // Starts with an empty text for each column, in the same list the footer bar points to.
    footerTexts_ = QStringList(columnCount);
    // Runs on leaving, when the texts are complete, and also when there are no footers, since the
    // figures need their room regardless.
    const auto fitted = qScopeGuard([this] { fitFigureColumns(); });
    if (footers_.empty()) return;

    std::vector<int> sumColumns; // source columns summed
    for (const GridFooter& f : footers_) {
        const int c = columnOf(f.field);
        if (f.kind == GridFooter::Kind::Sum && c >= 0) sumColumns.push_back(model_->columns()[c].source);
    }
    qint64 count = 0;
    std::vector<double> sums(sumColumns.size(), 0.0);

    count = model_->rowCount();
    for (int r = 0; r < count; ++r) {
        const int source = model_->sourceRow(r);
        // A value that is null or no number adds 0.
        for (size_t k = 0; k < sums.size(); ++k) sums[k] += model_->sourceValue(source, sumColumns[k]).toDouble();
    }

    size_t sumIndex = 0;
    for (const GridFooter& f : footers_) {
        const int c = columnOf(f.field);
        // The same footers are passed over as in the first loop, which keeps `sumIndex` in step.
        // With sums on quantity, an absent column and amount, `sums` holds two totals, and amount
        // takes the second.
        if (c < 0) continue;
        switch (f.kind) {
        case GridFooter::Kind::Count:
            footerTexts_[c] = f.caption + QString::number(count);
            break;
        case GridFooter::Kind::Sum:
            footerTexts_[c] = formatByPattern(sums[sumIndex++], f.pattern);
            break;
        case GridFooter::Kind::Text:
            footerTexts_[c] = f.caption;
            break;
        }
    }
    footerBar_->update();
}

// A column of figures is as wide as its widest figure shown, and any column as wide as its
// footer: a figure cut at the edge reads as another amount. Wider stays as it is.
void Grid::fitFigureColumns()
{
    // Works out the least width of each visible column, records it for the resize handler and
    // widens the column where needed.
    QHeaderView* header = view_->horizontalHeader();
    const auto& columns = model_->columns();
    const int rows = model_->rowCount();
    const int gridLine = view_->showGrid() ? 1 : 0;
    const QFontMetrics footerMetrics(footerBar_->font());
    // Whether some visible column, one that fills or holds plain text, can take up the remaining
    // width.
    bool stretched = false;
    auto holdsFigures = [](const GridColumn& spec) { return spec.kind != ColumnKind::Text || !spec.pattern.isEmpty(); };
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        stretched = stretched || (!view_->isColumnHidden(c) && (columns[c].spec.fills || !holdsFigures(columns[c].spec)));
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const GridModel::Column& column = columns[c];
        if (view_->isColumnHidden(c) || column.spec.fills) continue;
        const bool figures = holdsFigures(column.spec);
        int least = 0;
        // Finds at most three rows to measure, so the costly size hint is not asked for every row.
        // Of 12, 1200 and -30, the rows with 1200 and -30 are measured.
        if (figures && column.source >= 0 && rows > 0) {
            // The widest figure is the largest or the most negative: figures are drawn
            // equally wide. Of values that are no number the longest is measured.
            int highestRow = -1, lowestRow = -1, longestRow = -1;
            double highest = 0, lowest = 0;
            qsizetype longest = 0;
            for (int r = 0; r < rows; ++r) {
                const QVariant& v = model_->sourceValue(model_->sourceRow(r), column.source);
                if (v.isNull()) continue;
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (!ok) {
                    if (const qsizetype n = v.toString().size(); n > longest) longestRow = r, longest = n;
                    continue;
                }
                // The row number -1 marks that no figure has been seen yet. Testing the start
                // value 0 alone would miss the highest of a column with only negative figures.
                if (highestRow < 0 || d > highest) highestRow = r, highest = d;
                if (lowestRow < 0 || d < lowest) lowestRow = r, lowest = d;
            }
            for (const int r : {highestRow, lowestRow, longestRow})
                if (r >= 0) least = std::max(least, view_->sizeHintForIndex(model_->index(r, c)).width());
            if (least > 0) least += gridLine;
        }
        // Six pixels are the footer bar's margins of three on either side; two more are spare.
        if (c < footerTexts_.size() && !footerTexts_[c].isEmpty())
            least = std::max(least, footerMetrics.horizontalAdvance(footerTexts_[c]) + 6 + 2);
        if (least <= 0) {
            // With nothing to hold, an earlier limit is lifted and the user may narrow the column
            // freely.
            leastWidths_.remove(c);
            continue;
        }
        // Recorded before resizing, because the resize handler looks it up.
        leastWidths_.insert(c, least);
        // Columns that fill the view leave the figures their room and share the rest.
        if (autoWidth_ && figures && stretched) header->setSectionResizeMode(c, QHeaderView::Interactive);
        if (header->sectionResizeMode(c) == QHeaderView::Interactive && header->sectionSize(c) < least) header->resizeSection(c, least);
    }
}

QString Grid::footerText(const QString& field) const
{
    const int c = columnOf(field);
    return c >= 0 && c < footerTexts_.size() ? footerTexts_[c] : QString();
}

void Grid::setAutoColumnWidth(bool on)
{
    autoWidth_ = on;
    QHeaderView* header = view_->horizontalHeader();
    // Sets one mode for all sections, which also overrides single ones. Columns that fill the view
    // are therefore put back to stretch below.
    header->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (on) return;
    const auto& columns = model_->columns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        if (columns[c].spec.fills) header->setSectionResizeMode(c, QHeaderView::Stretch);
}

// The fields from left to right as the user arranged them, hidden columns included.
QStringList Grid::columnOrder() const
{
    const QHeaderView* header = view_->horizontalHeader();
    QStringList fields;
    for (int v = 0; v < header->count(); ++v) fields << model_->columns()[header->logicalIndex(v)].spec.field;
    return fields;
}

bool Grid::isColumnHidden(const QString& field) const
{
    const int c = columnOf(field);
    // A field the grid does not have counts as hidden.
    return c < 0 || view_->isColumnHidden(c);
}

void Grid::setColumnHidden(const QString& field, bool hidden)
{
    const int c = columnOf(field);
    if (c >= 0) view_->setColumnHidden(c, hidden);
}

int Grid::columnWidth(const QString& field) const
{
    const int c = columnOf(field);
    return c < 0 ? 0 : view_->horizontalHeader()->sectionSize(c);
}

void Grid::setColumnWidth(const QString& field, int width)
{
    const int c = columnOf(field);
    // The resize handler applies here too, so a width below the column's least is raised to it.
    if (c >= 0) view_->horizontalHeader()->resizeSection(c, width);
}

void Grid::moveColumn(const QString& field, int visualIndex)
{
    const int c = columnOf(field);
    QHeaderView* header = view_->horizontalHeader();
    if (c >= 0 && visualIndex >= 0 && visualIndex < header->count()) header->moveSection(header->visualIndex(c), visualIndex);
}

// Writes order, widths and hidden columns to the file, then takes them as the layout in force.
void Grid::saveLayout(const QString& path)
{
    Layout l;
    l.order = columnOrder();
    for (const QString& field : l.order) {
        l.widths.insert(field, columnWidth(field));
        if (isColumnHidden(field)) l.hidden << field;
    }
    // A column absent for want of a right keeps the place it was saved with.
    if (layout_ && path == layoutFile_)
        for (const QString& field : layout_->order) {
            if (l.order.contains(field)) continue;
            const qsizetype at = layout_->order.indexOf(field);
            // Put back at its saved position, or at the end if the list is now shorter. Saved as
            // a, b, c, with b absent and the user's order now c, a, the result is c, b, a.
            l.order.insert(std::min(at, l.order.size()), field);
            l.widths.insert(field, layout_->widths.value(field));
            if (layout_->hidden.contains(field)) l.hidden << field;
        }
    QSettings ini(path, QSettings::IniFormat);
    // Removes the old entries, so widths of fields no longer listed do not remain.
    ini.clear();
    ini.beginGroup(QStringLiteral("Widths"));
    for (const QString& field : l.order) ini.setValue(field, l.widths.value(field));
    // The group must be closed first, or the keys below would be written under Widths.
    ini.endGroup();
    ini.setValue(QStringLiteral("Columns/order"), l.order);
    ini.setValue(QStringLiteral("Columns/hidden"), l.hidden);
    // Writes at once, so that the status tested next tells whether the file could be saved.
    ini.sync();
    if (ini.status() != QSettings::NoError) throw std::runtime_error(QStringLiteral("无法保存列表布局：").append(path).toStdString());
    // Reached after a successful save; when the exception is thrown, the former layout and path
    // remain in force.
    layoutFile_ = path;
    layout_ = l;
}

// Unlike setLayoutFile, a missing file leaves the present layout as it is.
void Grid::restoreLayout(const QString& path)
{
    if (!QFile::exists(path)) return;
    setLayoutFile(path);
}

// A copy of what the grid shows, used for export and printing: visible columns in their order on
// screen, rows as filtered and sorted. The values are raw, with the pattern kept beside them.
GridTable Grid::table()
{
    GridTable t;
    std::vector<int> shown; // grid columns in the order shown
    const QHeaderView* header = view_->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (view_->isColumnHidden(c)) continue;
        shown.push_back(c);
        const GridColumn& spec = model_->columns()[c].spec;
        t.columns.push_back({spec.field, spec.caption, spec.pattern, model_->alignment(c), header->sectionSize(c)});
        // Filled alongside the columns, so footer and column share an index.
        t.footer << (c < footerTexts_.size() ? footerTexts_[c] : QString());
    }
    const int rows = model_->rowCount();
    t.values.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const int source = model_->sourceRow(r);
        QVariantList values;
        values.reserve(static_cast<qsizetype>(shown.size()));
        for (int c : shown) values << model_->sourceValue(source, model_->columns()[c].source);
        t.values << values;
    }
    return t;
}

void Grid::exportXlsx(const QString& path)
{
    writeXlsx(table(), path);
}

// Takes over the text of an open editor as Enter would. If it was changed, cellEdited is emitted
// before this returns; without an open editor nothing happens.
void Grid::commitEdit()
{
    static_cast<GridView*>(view_)->commitOpenEditor();
}

// Does nothing for an empty list; the function below can be called directly when an empty sheet is
// wanted.
void Grid::exportToExcel()
{
    if (rowCount() > 0) exportToExcelEvenEmpty(*this);
}

void exportToExcelEvenEmpty(Grid& grid)
{
    QFileDialog dialog(grid.window());
    dialog.setObjectName(QStringLiteral("exportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("(*.xlsx)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // Named for the list: its window's caption, or the grid's own name in a window without one.
    const QString caption = grid.window()->windowTitle();
    proposeExportFile(dialog, caption.isEmpty() ? grid.objectName() : caption, QStringLiteral("xlsx"));
    // Leaves without writing when the dialog is cancelled or names no file.
    if (execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().constFirst();
    grid.exportXlsx(file);
    // Not reached if writing throws, so completion is announced for a finished file.
    exportDone(file);
}

void Grid::print()
{
    if (printHook()) printHook()(table());
}

// Sees the view's key presses before the view does. Returning true ends the handling of a key.
bool Grid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (currentRow() >= 0) emit activated(currentRow());
            // Enter is consumed even without a current row, so it does not travel on to the form.
            return true;
        case Qt::Key_Home:
            // Home and End go to the first and last row, where the view by itself would move
            // within the row.
            setCurrentRow(0);
            return true;
        case Qt::Key_End:
            // In an empty list this asks for row -1, which setCurrentRow ignores.
            setCurrentRow(model_->rowCount() - 1);
            return true;
        case Qt::Key_A:
            // A plain "a" goes on to the view, where it can open the editor of an editable cell.
            if (!(key->modifiers() & Qt::ControlModifier)) break;
            selectAll();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Makes a named grid for a query. Columns and footers are set before the model, so they are in
// place when its rows arrive. The query is not opened here, and `parent` owns the grid.
Grid* newGrid(const char* name, const std::vector<GridColumn>& columns, std::vector<GridFooter> footers, foundation::NamedQuery& model,
              QWidget* parent)
{
    auto* g = new Grid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumns(columns);
    g->setFooters(std::move(footers));
    g->setModel(&model);
    return g;
}

} // namespace tarv::ui
