/*
 * Lets the user pick a stock phrase or an old remark and writes it into the remark box of the form
 * that asked. openDocumentRemarks puts the caller code into the session and runs the dialog;
 * btnOKClick takes the row from the visible tab and passes it with that code to handRemarkBack,
 * which looks up the widget that registerRemarkBox stored earlier. Both queries open on show and
 * close on hide, and phrases are edited in TF_Djbz_Add, after which the list is read again.
 */
#include "shell/djbz.h"

#include "shell/djbz_add.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tarv::shell {

namespace {

inline constexpr auto djbzClass = "TF_Djbz";
inline constexpr auto djbzAddClass = "TF_Djbz_Add";

const std::vector<ui::FormAction<TF_Djbz>> djbzActions = {
    {.control = "btnAdd", .run = &TF_Djbz::btnAddClick},
    {.control = "btnModi", .run = &TF_Djbz::btnModiClick},
    {.control = "btnDel", .run = &TF_Djbz::btnDelClick},
    {.control = "btnOK", .run = &TF_Djbz::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Djbz::btnCancelClick},
};

const std::vector<ui::GridColumn> phraseColumns = {
    {.field = "dj_sn", .caption = "编号", .width = 70},
    {.field = "dj_name", .caption = "内容", .width = 260},
};

const std::vector<ui::GridColumn> historyColumns = {
    {.field = "j_note", .caption = "内容", .width = 300},
};

// Caller code to remark box, shared by registerRemarkBox and handRemarkBack. A QPointer turns null
// when its widget is destroyed, so the code of a form that is gone finds no box instead of a
// dangling pointer.
QHash<QString, QPointer<QWidget>>& remarkBoxes()
{
    static QHash<QString, QPointer<QWidget>> boxes;
    return boxes;
}

// Rows numbered 1, 2, 3 … beside the history, the current row's number in red.
class RowNumbers : public QHeaderView {
public:
    explicit RowNumbers(QTableView* view)
        : QHeaderView(Qt::Vertical, view), view_(view)
    {
        setSectionResizeMode(QHeaderView::Fixed);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = section;
        option.text = QString::number(section + 1);
        option.textAlignment = Qt::AlignCenter;
        if (view_->currentIndex().isValid() && view_->currentIndex().row() == section)
            option.palette.setColor(QPalette::ButtonText, Qt::red);
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
    }
    QSize sectionSizeFromContents(int section) const override
    {
        const QSize base = QHeaderView::sectionSizeFromContents(section);
        // Room for three digits plus 8 pixels whatever the row count, so the rows do not shift
        // sideways; only the height comes from the base class.
        return {fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8, base.height()};
    }

private:
    QTableView* view_;
};

// Opened by forms, not by the menu: the classes join the registry on first use.
void registerRemarkDialogs()
{
    if (!FormRegistry::isRegistered(QString::fromLatin1(djbzClass)))
        FormRegistry::add(QString::fromLatin1(djbzClass), [](const FormContext& c) -> QDialog* { return new TF_Djbz(c); });
    if (!FormRegistry::isRegistered(QString::fromLatin1(djbzAddClass)))
        FormRegistry::add(QString::fromLatin1(djbzAddClass), [](const FormContext& c) -> QDialog* { return new TF_Djbz_Add(c); });
}

} // namespace

// A second registration under the same code replaces the first, so a form made anew takes over
// from its predecessor.
void registerRemarkBox(const QString& formCaller, QWidget* box)
{
    remarkBoxes().insert(formCaller, box);
}

bool handRemarkBack(const QString& formCaller, const QString& text)
{
    // An unknown code and a destroyed box both give a null pointer here. qobject_cast passes null
    // through, so either case falls to the last branch and returns false.
    QWidget* box = remarkBoxes().value(formCaller).data();
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(box)) rich->setPlainText(text);
    else return false;
    return true;
}

TF_Djbz::TF_Djbz(const FormContext& context)
    : QDialog(context.parent), db_(context.db), s_(context.session), forms_(context.forms),
      Q_Djbz(context.db, QStringLiteral("Q_Djbz")), Q_DjbzLs(context.db, QStringLiteral("Q_DjbzLs"))
{
    setObjectName(QString::fromLatin1(djbzClass));
    setWindowTitle(QStringLiteral("单据备注信息设置"));

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->setTabPosition(QTabWidget::South);
    cxTabSheet1 = new QWidget;
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    cxTabSheet2 = new QWidget;
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("单据常用备注信息"));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("单据备注录入历史"));

    cxGrid1 = new ui::Grid(cxTabSheet1);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(phraseColumns);
    cxGrid1->setKeyField(QStringLiteral("dj_sn"));
    cxGrid1->setModel(&Q_Djbz);
    (new QVBoxLayout(cxTabSheet1))->addWidget(cxGrid1);

    cxGrid2 = new ui::Grid(cxTabSheet2);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setColumns(historyColumns);
    cxGrid2->setModel(&Q_DjbzLs);
    auto* numbers = new RowNumbers(cxGrid2->view());
    cxGrid2->view()->setVerticalHeader(numbers);
    // In a table view the vertical header's section size is the row height: one text line plus 6
    // pixels.
    numbers->setDefaultSectionSize(cxGrid2->view()->fontMetrics().height() + 6);
    numbers->show();
    // A move to another row recolours two numbers, the old and the new one, so the whole header is
    // repainted. update is overloaded; qOverload<> picks the form without arguments.
    connect(cxGrid2, &ui::Grid::currentRowChanged, numbers->viewport(), qOverload<>(&QWidget::update));
    (new QVBoxLayout(cxTabSheet2))->addWidget(cxGrid2);

    btnAdd = ui::actionButton("btnAdd", "新增", this);
    btnModi = ui::actionButton("btnModi", "修改", this);
    btnDel = ui::actionButton("btnDel", "删除", this);
    btnOK = ui::actionButton("btnOK", "确定", this);
    btnCancel = ui::actionButton("btnCancel", "取消", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDel}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(cxPageControl1, 1);
    resize(460, 360);

    connect(cxGrid1, &ui::Grid::activated, this, [this] { btnOKClick(); });
    new ui::FormActions(*this, djbzActions);
}

void TF_Djbz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Djbz::hideEvent(QHideEvent* event)
{
    Q_Djbz.close();
    Q_DjbzLs.close();
    QDialog::hideEvent(event);
}

// Starts each showing on the phrase tab, so btnOKClick reads the phrase grid until the user
// changes tabs.
void TF_Djbz::FormActivate()
{
    cxPageControl1->setCurrentWidget(cxTabSheet1);
    cxGrid1->applySession(s_);
    cxGrid2->applySession(s_);
    openPhrases();
    // The ten oldest, whichever document form opened the dialog.
    foundation::openQuery(Q_DjbzLs, QStringLiteral("SELECT j_note FROM qvd_jhd WHERE j_note<>'' ORDER BY id LIMIT 10"));
    cxGrid1->setFocus();
}

// Reads the list afresh and, given a dj_sn, moves to that row. The query needs SELECT *, because
// btnDelClick takes id from it, which is not one of the grid's columns.
void TF_Djbz::openPhrases(const QString& locateSn)
{
    foundation::openQuery(Q_Djbz, QStringLiteral("SELECT * FROM qvd_djbz ORDER BY id"));
    if (!locateSn.isEmpty()) cxGrid1->locate(QStringLiteral("dj_sn"), locateSn);
}

bool TF_Djbz::hasPhrases() const
{
    return cxGrid1->rowCount() > 0;
}

void TF_Djbz::editPhrase(int mode)
{
    registerRemarkDialogs();
    auto* add = forms_.form<TF_Djbz_Add>(QString::fromLatin1(djbzAddClass));
    if (!add) return;
    // The values must be set before the dialog is shown, since it fills its box on show. Mode 1
    // passes no dj_sn or text, which clears those of an earlier change.
    if (mode == 1) add->setMode(1);
    else add->setMode(2, cxGrid1->currentValue(QStringLiteral("dj_sn")).toString(),
                      cxGrid1->currentValue(QStringLiteral("dj_name")).toString());
    // Kept so that a cancelled edit returns to the row the user stood on. A saved one goes to
    // savedSn() instead, which for an added phrase is its new dj_sn.
    const QString current = cxGrid1->currentValue(QStringLiteral("dj_sn")).toString();
    if (ui::execModal(*add) == QDialog::Accepted) openPhrases(add->savedSn());
    else openPhrases(current);
}

void TF_Djbz::btnAddClick()
{
    editPhrase(1);
}

void TF_Djbz::btnModiClick()
{
    if (hasPhrases()) editPhrase(2);
}

void TF_Djbz::btnDelClick()
{
    if (!hasPhrases()) return;
    // Taken before the question, so the deletion applies to the row that was current when the
    // button was pressed.
    const QVariant id = cxGrid1->currentValue(QStringLiteral("id"));
    if (!ui::msg().confirm(QStringLiteral("您确定要删除当前备注信息吗！"))) return;
    foundation::execSql(db_, QStringLiteral("DELETE FROM qvd_djbz WHERE id=?"), {id});
    openPhrases();
}

void TF_Djbz::btnOKClick()
{
    // An empty list hands back an empty text: the remark box is cleared.
    const bool phrases = cxPageControl1->currentWidget() == cxTabSheet1;
    const QString text = phrases ? cxGrid1->currentValue(QStringLiteral("dj_name")).toString()
                                 : cxGrid2->currentValue(QStringLiteral("j_note")).toString();
    // The caller code is still in the session, as openDocumentRemarks clears it only after the
    // dialog ends. A code without a box changes nothing, and the dialog closes all the same.
    handRemarkBack(s_.formCaller, text);
    accept();
}

void TF_Djbz::btnCancelClick()
{
    reject();
}

// The classes are registered first because exec finds the dialog by its class name. The code has
// to stay in the session for the whole modal run, where btnOKClick reads it, and is cleared
// afterwards so that it does not linger as the caller of a later dialog.
void openDocumentRemarks(FormRegistry& forms, const QString& formCaller)
{
    registerRemarkDialogs();
    foundation::Session& s = forms.session();
    s.formCaller = formCaller;
    forms.exec(QString::fromLatin1(djbzClass));
    s.formCaller.clear();
}

} // namespace tarv::shell
