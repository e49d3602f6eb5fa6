/*
 * Leads the user through importing a workbook: map its columns to database fields, choose the
 * rows, run the import. The wizard owns the mapping, the rows and the sheet, and the two table
 * models only refer to its vectors: an edit in a grid goes through setData to setMapping or
 * setRowSelected, which change the vector and the stored copy together. openFile fills the
 * mapping, next builds the row list from it, importRows runs the list. running_ blocks these steps
 * during a run, and ran_ keeps a finished list from being run again. Pages can be put before the
 * field step, so page numbers are looked up and not fixed.
 */
#include "ui/import/importwizard.h"

#include "foundation/db/dbo.h"
#include "ui/application.h"
#include "ui/formactions.h"
#include "ui/import/workbookread.h"
#include "ui/messages.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace tarv::ui {

using foundation::ImportStatus;

// ---- the two grids ----------------------------------------------------------------------------

class ImportMappingModel : public QAbstractTableModel {
public:
    // The order is the order of the sections in the view; Columns is their number.
    enum Column { Tick, Icon, Caption, Field, Columns };

    ImportMappingModel(ImportWizard& wizard, const std::vector<foundation::MappingRow>& rows,
                       const std::vector<foundation::ImportField>& catalogue, bool fieldNeedsTick)
        : QAbstractTableModel(&wizard), wizard_(wizard), rows_(rows), catalogue_(catalogue), fieldNeedsTick_(fieldNeedsTick)
    {
    }
    // The model does not see the wizard replace the vector it refers to, so the wizard calls this
    // after every replacement.
    void reset() { beginResetModel(), endResetModel(); }
    // The whole row, because a tick can also clear the field's text and decide whether the field
    // can be edited.
    void rowChanged(int row) { emit dataChanged(index(row, 0), index(row, Columns - 1)); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section == Caption) return QStringLiteral("Excel文件的字段");
        if (section == Field) return QStringLiteral("数据库的字段");
        return {};
    }
    QString fieldCaption(const QString& field) const
    {
        for (const auto& f : catalogue_)
            if (f.field == field) return f.caption;
        // A column without a field, or with one the catalogue does not know, shows an empty cell.
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto& r = rows_[index.row()];
        if (index.column() == Tick && role == Qt::CheckStateRole) return r.selected ? Qt::Checked : Qt::Unchecked;
        if (index.column() == Caption && role == Qt::DisplayRole) return r.caption;
        if (index.column() == Field && role == Qt::DisplayRole) return fieldCaption(r.field);
        if (index.column() == Field && role == Qt::EditRole) return r.field;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == Tick) f |= Qt::ItemIsUserCheckable;
        // Where unticking clears the field, choosing one on an unticked column would be lost at
        // once, so the cell is closed to editing until the tick is set.
        if (index.column() == Field && (!fieldNeedsTick_ || rows_[index.row()].selected)) f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        const auto& r = rows_[index.row()];
        if (index.column() == Tick && role == Qt::CheckStateRole) {
            // Only the wizard changes the row, as it also stores it; the change signal comes back
            // through rowChanged. The field is passed unchanged here, and the tick is passed
            // unchanged below.
            wizard_.setMapping(index.row(), value.toInt() == Qt::Checked, r.field);
            return true;
        }
        if (index.column() == Field && role == Qt::EditRole) {
            wizard_.setMapping(index.row(), r.selected, value.toString());
            return true;
        }
        return false;
    }
    const std::vector<foundation::ImportField>& catalogue() const { return catalogue_; }

private:
    ImportWizard& wizard_;
    // References to the wizard's own members: they stay valid when the wizard assigns new
    // contents, but the row count can change, hence reset().
    const std::vector<foundation::MappingRow>& rows_;
    const std::vector<foundation::ImportField>& catalogue_;
    bool fieldNeedsTick_;
};

namespace {

// The field column edits through a list of the catalogue's captions.
class FieldDelegate : public QStyledItemDelegate {
public:
    FieldDelegate(const ImportMappingModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("comField"));
        // The blank entry lets the user take a field back; its empty data reaches setMapping as an
        // empty field.
        box->addItem(QString(), QString());
        for (const auto& f : model_.catalogue()) box->addItem(f.caption, f.field);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // findData gives -1 for a field not in the list, which lands on the blank entry.
        box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::EditRole))));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentData(), Qt::EditRole);
    }

private:
    const ImportMappingModel& model_;
};

} // namespace

class ImportRowsModel : public QAbstractTableModel {
public:
    enum Column { Tick, Icon, Label, Status, Columns };

    ImportRowsModel(ImportWizard& wizard, const std::vector<foundation::ImportListRow>& rows, QString labelCaption)
        : QAbstractTableModel(&wizard), wizard_(wizard), rows_(rows), labelCaption_(std::move(labelCaption))
    {
        // The icons are fetched once here, as data() is called for each cell painted.
        const QStyle* style = QApplication::style();
        listed_ = style->standardIcon(QStyle::SP_FileIcon);
        imported_ = style->standardIcon(QStyle::SP_DialogApplyButton);
        refused_ = style->standardIcon(QStyle::SP_MessageBoxCritical);
    }
    void reset() { beginResetModel(), endResetModel(); }
    void allChanged()
    {
        // With no rows the last index would be row -1, which is not a valid range.
        if (!rows_.empty()) emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, Columns - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Columns; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        if (section == Label) return labelCaption_;
        if (section == Status) return QStringLiteral("导入状态");
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto& r = rows_[index.row()];
        if (index.column() == Tick && role == Qt::CheckStateRole) return r.selected ? Qt::Checked : Qt::Unchecked;
        // A status other than Imported or Refused shows the plain file icon.
        if (index.column() == Icon && role == Qt::DecorationRole)
            return r.status == ImportStatus::Imported ? imported_ : r.status == ImportStatus::Refused ? refused_ : listed_;
        if (index.column() == Label && role == Qt::DisplayRole) return r.label;
        if (index.column() == Status && role == Qt::DisplayRole) return r.statusText;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == Tick) f |= Qt::ItemIsUserCheckable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (index.column() != Tick || role != Qt::CheckStateRole) return false;
        // The wizard changes the row and stores it; unlike the mapping, the change signal is sent
        // from here.
        wizard_.setRowSelected(index.row(), value.toInt() == Qt::Checked);
        emit dataChanged(index, index);
        return true;
    }

private:
    ImportWizard& wizard_;
    const std::vector<foundation::ImportListRow>& rows_;
    QString labelCaption_;
    QIcon listed_, imported_, refused_;
};

// ---- the wizard -------------------------------------------------------------------------------

namespace {

// The control names repeat the object names the constructor gives the buttons, so the two have to
// be changed together.
const std::vector<FormAction<ImportWizard>>& wizardActions()
{
    using W = ImportWizard;
    static const std::vector<FormAction<W>> table = {
        // Alt+P and Alt+N, as a wizard's back and next: the lists keep the plain letters for
        // their type-ahead search.
        {.control = "btnPrior", .keys = {Qt::Key_P}, .run = &W::prior},
        {.control = "btnNext", .keys = {Qt::Key_N}, .run = &W::next},
        {.control = "btnOpen", .keys = {Qt::Key_F2}, .run = &W::openFile},
        {.control = "btnImport", .keys = {Qt::Key_F5}, .run = &W::importRows},
        {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &W::cancel},
    };
    return table;
}

QTableView* makeView(const char* name, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

} // namespace

// Builds both steps up front and leaves their models empty until openFile and buildRows fill the
// vectors. The signal connection and the key actions come last, when the pages and buttons they
// work on exist.
ImportWizard::ImportWizard(foundation::Db& db, foundation::Session& s, const foundation::ProgramFolder& folder,
                           const ImportWizardKind& kind, QWidget* parent)
    : QDialog(parent), db_(db), s_(s), folder_(folder), kind_(kind)
{
    catalogue_ = foundation::importFields(db_, QString::fromLatin1(kind_.table));

    pnlSteps = new QStackedWidget(this);
    pnlSteps->setObjectName(QStringLiteral("pnlSteps"));

    // The field step.
    fieldsPage_ = new QWidget(pnlSteps);
    grpFields = new QGroupBox(QString::fromUtf8(kind_.fieldsTitle), fieldsPage_);
    grpFields->setObjectName(QStringLiteral("grpFields"));
    auto* firstRow = new QLabel(QStringLiteral("Excel表格的第一行为标题信息,即导入数据的项目名称"), grpFields);
    // The target "#" is never opened: QLabel emits linkActivated unless told to open links itself,
    // and openTemplate does the rest.
    auto* link = new QLabel(QStringLiteral("<a href=\"#\">软件提供的Excel模板</a>"), grpFields);
    link->setObjectName(QStringLiteral("labTemplate"));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(link, &QLabel::linkActivated, this, [this] { openTemplate(); });
    labFieldCount_ = new QLabel(grpFields);
    labFieldCount_->setObjectName(QStringLiteral("labFieldCount"));
    gridFields = makeView("gridFields", grpFields);
    // One setting of the kind governs both halves of the rule: setMapping clears the field on
    // unticking, and the model locks the field of an unticked row.
    mappingModel_ = new ImportMappingModel(*this, mapping_, catalogue_, kind_.untickClearsField);
    gridFields->setModel(mappingModel_);
    // The view does not take ownership of a column delegate, so gridFields is made its parent.
    gridFields->setItemDelegateForColumn(ImportMappingModel::Field, new FieldDelegate(*mappingModel_, gridFields));
    gridFields->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    gridFields->setColumnWidth(ImportMappingModel::Tick, 28);
    gridFields->setColumnWidth(ImportMappingModel::Icon, 24);
    gridFields->setColumnWidth(ImportMappingModel::Caption, 220);
    if (kind_.untickClearsField) {
        // On a ticked column the field is what there is to choose.
        connect(gridFields, &QTableView::clicked, this, [this](const QModelIndex& index) {
            if (index.column() == ImportMappingModel::Tick || !mapping_[index.row()].selected) return;
            gridFields->setCurrentIndex(mappingModel_->index(index.row(), ImportMappingModel::Field));
        });
    }
    auto* topRow = new QHBoxLayout;
    topRow->addWidget(firstRow);
    topRow->addStretch();
    topRow->addWidget(link);
    auto* fieldsLayout = new QVBoxLayout(grpFields);
    fieldsLayout->addLayout(topRow);
    fieldsLayout->addWidget(labFieldCount_);
    fieldsLayout->addWidget(gridFields, 1);
    (new QVBoxLayout(fieldsPage_))->addWidget(grpFields);
    pnlSteps->addWidget(fieldsPage_);

    // The row step.
    rowsPage_ = new QWidget(pnlSteps);
    grpRows = new QGroupBox(QString::fromUtf8(kind_.rowsTitle), rowsPage_);
    grpRows->setObjectName(QStringLiteral("grpRows"));
    gridRows = makeView("gridRows", grpRows);
    rowsModel_ = new ImportRowsModel(*this, rows_, QString::fromUtf8(kind_.labelCaption));
    gridRows->setModel(rowsModel_);
    gridRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridRows->setColumnWidth(ImportRowsModel::Tick, 28);
    gridRows->setColumnWidth(ImportRowsModel::Icon, 24);
    gridRows->setColumnWidth(ImportRowsModel::Label, 360);
    chkAll = new QCheckBox(QStringLiteral("全选"), grpRows);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->setChecked(true);
    // clicked and not toggled: only the user's own click rewrites the selection, not a change of
    // the box from code.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
        for (auto& r : rows_) r.selected = on;
        foundation::saveListSelection(db_, rows_);
        rowsModel_->allChanged();
        updateButtons();
    });
    auto* rowsLayout = new QVBoxLayout(grpRows);
    // The note is optional: a null pointer or an empty text adds no label.
    if (kind_.rowsNote && *kind_.rowsNote) rowsLayout->addWidget(new QLabel(QString::fromUtf8(kind_.rowsNote), grpRows));
    rowsLayout->addWidget(gridRows, 1);
    rowsLayout->addWidget(chkAll);
    (new QVBoxLayout(rowsPage_))->addWidget(grpRows);
    pnlSteps->addWidget(rowsPage_);

    btnPrior = new QPushButton(QStringLiteral("上一步"), this);
    btnNext = new QPushButton(QStringLiteral("下一步"), this);
    btnOpen = new QPushButton(QStringLiteral("打开文件"), this);
    btnImport = new QPushButton(QStringLiteral("导入"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnPrior->setObjectName(QStringLiteral("btnPrior"));
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // In a dialog an auto-default button is pressed by Enter; switched off, Enter in a grid cannot
    // start a step.
    for (QPushButton* b : {btnPrior, btnNext, btnOpen, btnImport, btnCancel}) b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btnOpen, btnPrior, btnNext, btnImport, btnCancel}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlSteps, 1);
    layout->addLayout(buttons);
    resize(720, 520);

    // Connected after the pages were added, since adding the first page already changes the
    // current one while the buttons do not exist yet.
    connect(pnlSteps, &QStackedWidget::currentChanged, this, [this] { updateButtons(); });
    actions_ = new FormActions(*this, wizardActions());
}

ImportWizard::~ImportWizard() = default;

void ImportWizard::addLeadingPage(QWidget* page)
{
    // Goes directly before the field step, so several pages keep the order of the calls: two of
    // them take 0 and 1, the fields 2 and the rows 3. The stacked widget keeps its current page on
    // such an insertion, so the first page has to be brought up with showPage.
    pnlSteps->insertWidget(pnlSteps->indexOf(fieldsPage_), page);
    updateButtons();
}

int ImportWizard::currentPage() const { return pnlSteps->currentIndex(); }
int ImportWizard::fieldPage() const { return pnlSteps->indexOf(fieldsPage_); }

void ImportWizard::showPage(int index)
{
    pnlSteps->setCurrentIndex(index);
    // currentChanged is not sent when the page is already the current one, so the buttons are
    // refreshed here as well.
    updateButtons();
}

void ImportWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Takes in whatever was set up between construction and showing.
    updateButtons();
}

// Returns the wizard to the state before a file was opened. Without a sheet nextAllowed is false
// on the field step, so the user has to open a file again. The vectors are emptied before the
// models are reset, as the models read them directly.
void ImportWizard::startFieldStep()
{
    execSql(db_, QStringLiteral("DELETE FROM qvd_importchk"));
    mapping_.clear();
    rows_.clear();
    ran_ = false;
    sheet_.reset();
    mappingModel_->reset();
    rowsModel_->reset();
    labFieldCount_->clear();
    updateButtons();
}

void ImportWizard::openFile()
{
    // Tested here and not left to the button's state, because the action table ties this method to
    // F2 as well.
    if (running_ || !openAllowed()) return;
    const QString path = chooseWorkbook(this);
    if (path.isEmpty()) return;
    std::optional<platform::SheetTable> sheet = readFirstSheet(this, path, QString::fromUtf8(foundation::importNotExcelText));
    // Up to here nothing was changed, so backing out or failing to read a file keeps the earlier
    // sheet and its mapping.
    if (!sheet) return;
    path_ = path;
    sheet_ = std::move(sheet);
    mapping_ = foundation::buildImportMapping(db_, QString::fromLatin1(kind_.table), sheet_->captions);
    mappingModel_->reset();
    labFieldCount_->setText(QStringLiteral("请选择要导入的字段（共%1个字段）").arg(mapping_.size()));
    gridFields->setFocus();
    if (!mapping_.empty()) gridFields->setCurrentIndex(mappingModel_->index(0, ImportMappingModel::Tick));
    updateButtons();
}

void ImportWizard::setMapping(int row, bool selected, const QString& field)
{
    // Calls with a row outside the list are ignored.
    if (row < 0 || row >= int(mapping_.size())) return;
    foundation::MappingRow& r = mapping_[row];
    // Noted before the tick is overwritten: the jump to the field cell below is for a row going
    // from unticked to ticked, not for a new field on a ticked row.
    const bool ticking = selected && !r.selected;
    r.selected = selected;
    // Only a field of the catalogue can be chosen.
    const bool known = std::any_of(catalogue_.begin(), catalogue_.end(), [&](const auto& f) { return f.field == field; });
    // An unknown or empty name leaves the column without a field. `field` may refer to r.field
    // itself when only the tick changed, so it is not read after this assignment.
    r.field = known ? field : QString();
    if (kind_.untickClearsField && !selected) r.field.clear();
    foundation::saveMappingRow(db_, r);
    mappingModel_->rowChanged(row);
    // Comes after the tick is set, since the field cell can be edited only on a ticked row.
    if (ticking && kind_.untickClearsField) gridFields->setCurrentIndex(mappingModel_->index(row, ImportMappingModel::Field));
}

void ImportWizard::setRowSelected(int row, bool selected)
{
    if (row < 0 || row >= int(rows_.size())) return;
    rows_[row].selected = selected;
    execSql(db_, QStringLiteral("UPDATE qvd_importdata SET id_sele=? WHERE id=?"), {selected ? 1 : 0, rows_[row].id});
    // The import button depends on at least one row being selected, so each tick can switch it.
    updateButtons();
}

QHash<QString, QString> ImportWizard::fieldCaptions() const
{
    QHash<QString, QString> out;
    for (const auto& f : catalogue_) out.insert(f.field, f.caption);
    // The sheet's own caption tells the user which column is wrong.
    for (const auto& r : mapping_)
        if (!r.field.isEmpty()) out.insert(r.field, r.caption);
    return out;
}

// The default label is the raw cell of the kind's name field; the row's position is not used here.
QString ImportWizard::rowLabel(const foundation::ImportCells& cells, int)
{
    return cells.raw(QString::fromLatin1(kind_.nameField));
}

void ImportWizard::buildRows()
{
    // Runs before the first row is labelled, so that preparations made there are in place for
    // rowLabel.
    rowsStarting();
    const QHash<QString, int> columns = foundation::importColumns(mapping_, catalogue_);
    const QHash<QString, QString> captions = fieldCaptions();
    // -1 when no column of the sheet is mapped to the name field.
    const int nameColumn = columns.value(QString::fromLatin1(kind_.nameField), -1);
    int listed = 0;
    // Reads sheet_ without a test: on the way through next(), nextAllowed has made sure that a
    // sheet is there.
    rows_ = foundation::buildImportList(db_, *sheet_, nameColumn, [&](const QStringList& cells, int) {
        // listed counts the rows labelled so far, so the first gets 0 and the next 1; the number
        // passed by the callback is not used.
        return rowLabel(foundation::ImportCells(cells, columns, captions), listed++);
    }, chkAll->isChecked());
    // A rebuilt list may be imported again, even after an earlier run.
    ran_ = false;
    rowsModel_->reset();
    // The added text closes a full-width bracket, so the kind's caption has to open it.
    grpRows->setTitle(QString::fromUtf8(kind_.rowsCountCaption) + QString::number(rows_.size()) + QStringLiteral("条记录）"));
    showPage(pnlSteps->indexOf(rowsPage_));
    gridRows->setFocus();
    if (!rows_.empty()) gridRows->setCurrentIndex(rowsModel_->index(0, ImportRowsModel::Tick));
}

void ImportWizard::next()
{
    if (running_ || !nextAllowed()) return;
    const int page = currentPage();
    // Pages before the field step decide for themselves what follows; on the row step nextAllowed
    // has already said no.
    if (page < fieldPage()) leadingNext(page);
    else if (page == fieldPage()) buildRows();
}

void ImportWizard::prior()
{
    if (!running_ && priorAllowed()) showPage(currentPage() - 1);
}

void ImportWizard::importRows()
{
    if (running_ || !importAllowed()) return;
    // importAllowed lets an empty list through on purpose of this message; a list with rows but
    // none selected is stopped there.
    if (rows_.empty()) {
        msg().notice(QString::fromUtf8(foundation::importEmptyText));
        return;
    }
    const QHash<QString, int> columns = foundation::importColumns(mapping_, catalogue_);
    std::vector<int> codeColumns;
    // Null entries among the code fields are skipped, and so are fields that no column is mapped
    // to.
    for (const char* field : kind_.codeFields)
        if (field && columns.contains(QString::fromLatin1(field))) codeColumns.push_back(columns.value(QString::fromLatin1(field)));
    int unlisted = 0;
    // A sheet of 50 rows with 47 listed hands 3 to runImport, so that the rows left out are still
    // part of the tally.
    if (kind_.unlistedCountFailed) unlisted = int(sheet_->rows.size()) - int(rows_.size());

    QProgressDialog progress(QStringLiteral("正在导入……"), QStringLiteral("取消"), 0, 100, this);
    progress.setObjectName(QStringLiteral("importProgress"));
    progress.setWindowTitle(QString::fromUtf8(noticeCaption));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // With auto close and auto reset on, reaching the maximum would reset and hide the dialog by
    // itself; it is to stay until close().
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    foundation::ImportTally tally;
    running_ = true;
    pnlSteps->setEnabled(false);
    for (QPushButton* b : {btnPrior, btnNext, btnOpen, btnImport, btnCancel}) b->setEnabled(false);
    const auto finished = [this] {
        running_ = false;
        pnlSteps->setEnabled(true);
        btnPrior->setEnabled(true);
        btnCancel->setEnabled(true);
    };
    try {
        // Made inside the try, so a failure to prepare the writer is reported like one during the
        // run.
        const foundation::ImportRowWriter writer = rowWriter(columns);
        tally = foundation::runImport(db_, *sheet_, rows_, writer, [&progress](int done, int total) {
            // A range of 0 to 0 would show a busy indicator instead of progress.
            progress.setMaximum(std::max(1, total));
            progress.setValue(done);
            // Lets the dialog repaint and its cancel button work. Other events run as well, which
            // is why openFile, next, prior, importRows and reject all test running_.
            QApplication::processEvents();
            return !progress.wasCanceled();
        }, unlisted, codeColumns, [this] { return rowNote(); });
    } catch (const std::exception& e) {
        progress.close();
        finished();
        // Set after a failure too: the list cannot be run again until buildRows has made it anew.
        ran_ = true;
        rowsModel_->allChanged();
        updateButtons();
        reportCaught(e);
        importFinished();
        return;
    }
    progress.close();
    // Before the message and importFinished: reject does nothing while running_ is set, so closing
    // the wizard from there would have no effect.
    finished();
    ran_ = true;
    rowsModel_->allChanged();
    updateButtons();
    msg().notice(foundation::importSummaryText(tally));
    importFinished();
}

void ImportWizard::cancel()
{
    reject();
}

void ImportWizard::reject()
{
    // Esc and the window's close button end here as well, so the dialog cannot be closed while
    // importRows is still on the stack.
    if (!running_) QDialog::reject();
}

void ImportWizard::openTemplate()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder_.file(QString::fromUtf8(kind_.templateFile))));
}

bool ImportWizard::priorAllowed() const { return currentPage() > 0; }

bool ImportWizard::nextAllowed() const
{
    const int page = currentPage();
    if (page < fieldPage()) return leadingNextAllowed(page);
    return page == fieldPage() && sheet_.has_value();
}

bool ImportWizard::openAllowed() const { return currentPage() == fieldPage(); }

bool ImportWizard::importAllowed() const
{
    // Needs the row step, a list not yet run, and a selected row unless the list is empty.
    return currentPage() == pnlSteps->indexOf(rowsPage_) && !ran_ &&
           (rows_.empty() || std::any_of(rows_.begin(), rows_.end(), [](const auto& r) { return r.selected; }));
}

void ImportWizard::updateButtons()
{
    // btnCancel is the last of the five to be created, so once it is set the others exist too.
    if (!btnCancel) return;
    const int page = currentPage();
    const bool rowsStep = page == pnlSteps->indexOf(rowsPage_);
    btnPrior->setVisible(page > 0);
    // The row step is the last page and shows the import button in place of the next button.
    btnNext->setVisible(!rowsStep);
    btnNext->setText(nextCaption(page));
    btnNext->setEnabled(nextAllowed());
    btnOpen->setVisible(page == fieldPage());
    btnImport->setVisible(rowsStep);
    btnImport->setEnabled(importAllowed());
}

} // namespace tarv::ui
