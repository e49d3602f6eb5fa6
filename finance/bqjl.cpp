#include "finance/bqjl.h"

#include "foundation/db/dbo.h"
#include "ui/formactions.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::finance {

namespace {

const std::vector<ui::FormAction<TF_Bqjl>> bqjlActions = {
    {.control = "btnSearch", .keys = {Qt::Key_F5}, .run = &TF_Bqjl::btnSearchClick},
    {.control = "btnClock", .run = &TF_Bqjl::btnClockClick},
    {.control = "btnJc", .run = &TF_Bqjl::btnJcClick},
    {.control = "btnXt", .run = &TF_Bqjl::btnXtClick},
    {.control = "btnXhx", .run = &TF_Bqjl::btnXhxClick},
    {.keys = {Qt::Key_Escape}, .run = &TF_Bqjl::btnExitClick},
};

// The colour box's standard colours.
const std::pair<const char*, Qt::GlobalColor> noteColours[] = {
    {"黑色", Qt::black},   {"红色", Qt::red},       {"绿色", Qt::darkGreen}, {"蓝色", Qt::blue},     {"黄色", Qt::darkYellow},
    {"紫色", Qt::magenta}, {"青色", Qt::darkCyan},  {"褐色", Qt::darkRed},   {"深蓝", Qt::darkBlue}, {"灰色", Qt::gray},
};

// Small square buttons beside the boxes; push buttons take the skin's wide minimum.
QToolButton* styleButton(const char* name, const char* caption, QFont::Weight weight, bool italic, bool underline, QWidget* parent)
{
    auto* b = ui::named(new QToolButton(parent), name);
    b->setText(QString::fromUtf8(caption));
    // A click must not take the keyboard focus from the editor, so typing goes on in the new
    // format straight away.
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setWeight(weight);
    f.setItalic(italic);
    f.setUnderline(underline);
    b->setFont(f);
    b->setFixedWidth(28);
    return b;
}

// 宋体 where the system has it, else the CJK serif font that stands in for it.
QString noteFontFamily()
{
    for (const char* family : {"宋体", "SimSun", "Noto Serif CJK SC"})
        if (QFontDatabase::hasFamily(QString::fromUtf8(family))) return QString::fromUtf8(family);
    return QStringLiteral("宋体");
}

// Applies the change to the selection, or to what is typed next at the caret.
void mergeFormat(QTextEdit& editor, const QTextCharFormat& format)
{
    // Merging, unlike setting, keeps what the format does not name: size 16 laid over bold red
    // text leaves it bold and red.
    QTextCursor c = editor.textCursor();
    c.mergeCharFormat(format);
    editor.mergeCurrentCharFormat(format);
}

} // namespace

// The lowest id is the page's row, the same one storeNotes updates.
QString loadNotes(foundation::Db& db)
{
    return foundation::getScalar(db, QStringLiteral("SELECT bq_txt FROM qvd_bqjl ORDER BY id LIMIT 1"));
}

// In an empty table min(id) is NULL, so the UPDATE matches no row, returns 0 and the INSERT makes
// the first row.
void storeNotes(foundation::Db& db, const QString& html)
{
    foundation::Transaction t(db);
    if (foundation::execSql(db, QStringLiteral("UPDATE qvd_bqjl SET bq_txt=? WHERE id=(SELECT min(id) FROM qvd_bqjl)"), {html}) == 0)
        foundation::execSql(db, QStringLiteral("INSERT INTO qvd_bqjl (bq_txt, bq_flag) VALUES (?, '')"), {html});
    t.commit();
}

TF_Bqjl::TF_Bqjl(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Bqjl"));
    setWindowTitle(QStringLiteral("便签记录"));
    resize(860, 600);
    tword = ui::named(new QLineEdit(this), "tword");
    btnSearch = ui::actionButton("btnSearch", "查找(F5)", this);
    btnClock = ui::actionButton("btnClock", "日期时间", this);
    fontName = ui::named(new QFontComboBox(this), "fontName");
    fontSize = ui::named(new QSpinBox(this), "fontSize");
    // The range lifts the box from 0 to 8; no slot is connected yet, so the page is not touched.
    fontSize->setRange(8, 36);
    fontColor = ui::named(new QComboBox(this), "fontColor");
    for (const auto& [caption, colour] : noteColours) {
        QPixmap swatch(14, 14);
        swatch.fill(QColor(colour));
        fontColor->addItem(QIcon(swatch), QString::fromUtf8(caption), QColor(colour));
    }
    btnJc = styleButton("btnJc", "B", QFont::Bold, false, false, this);
    btnXt = styleButton("btnXt", "I", QFont::Normal, true, false, this);
    btnXhx = styleButton("btnXhx", "U", QFont::Normal, false, true, this);
    bqNote = ui::named(new QTextEdit(this), "bqNote");
    bqNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bqNote->setAcceptRichText(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("请输入要查找的文字信息："), this));
    tword->setMinimumWidth(160);
    bar->addWidget(tword, 1);
    bar->addWidget(btnSearch);
    bar->addWidget(btnClock);
    bar->addWidget(new QLabel(QStringLiteral("字体"), this));
    bar->addWidget(fontName);
    bar->addWidget(new QLabel(QStringLiteral("大小"), this));
    bar->addWidget(fontSize);
    bar->addWidget(fontColor);
    for (QToolButton* b : {btnJc, btnXt, btnXhx}) bar->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(bqNote, 1);

    // This signal and valueChanged also fire when code sets the box, which is why FormActivate
    // blocks both.
    connect(fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        QTextCharFormat format;
        format.setFontFamilies({f.family()});
        mergeFormat(*bqNote, format);
    });
    connect(fontSize, &QSpinBox::valueChanged, this, [this](int size) {
        QTextCharFormat format;
        format.setFontPointSize(size);
        mergeFormat(*bqNote, format);
    });
    // activated fires on the user's choice alone, and also when the same colour is picked again
    // for other text.
    connect(fontColor, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat format;
        format.setForeground(fontColor->itemData(index).value<QColor>());
        mergeFormat(*bqNote, format);
    });
    // Clearing the page is a change too, which the document's modified flag does not tell.
    connect(bqNote->document(), &QTextDocument::contentsChanged, this, [this] { changed_ = true; });
    new ui::FormActions(*this, bqjlActions);
}

void TF_Bqjl::FormActivate()
{
    bqNote->setHtml(loadNotes(db_));
    // setHtml has just set changed_ through contentsChanged; without this reset a page merely
    // looked at would be written back.
    changed_ = false;
    {
        // Setting the boxes is not a change of the page.
        const QSignalBlocker quietSize(fontSize);
        const QSignalBlocker quietName(fontName);
        fontSize->setValue(12);
        fontName->setCurrentFont(QFont(noteFontFamily()));
        fontColor->setCurrentIndex(0);
    }
    // setCurrentIndex does not emit activated, so the typing colour is matched to the box's first
    // entry by hand.
    bqNote->setTextColor(Qt::black);
    tword->clear();
    bqNote->setFocus();
}

void TF_Bqjl::btnSearchClick()
{
    const QString word = tword->text().trimmed();
    if (word.isEmpty()) return;
    // Searches from position 0, not from the caret, so the same word leads to the same first match
    // again.
    const QTextCursor found = bqNote->document()->find(word, 0);
    // Not found: the caret stays where it was.
    if (found.isNull()) return;
    QTextCursor c(bqNote->document());
    c.setPosition(found.selectionStart());
    // One character is selected: a match at 10 to 13 marks 10 to 11.
    c.setPosition(found.selectionStart() + 1, QTextCursor::KeepAnchor);
    bqNote->setTextCursor(c);
    bqNote->setFocus();
}

void TF_Bqjl::btnClockClick()
{
    bqNote->textCursor().insertText(s_.clock.now().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
}

void TF_Bqjl::btnJcClick()
{
    // The state is read once, from the current format, and its opposite goes to the whole
    // selection, so mixed text comes out uniform.
    QTextCharFormat format;
    format.setFontWeight(bqNote->currentCharFormat().fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    mergeFormat(*bqNote, format);
}

void TF_Bqjl::btnXtClick()
{
    QTextCharFormat format;
    format.setFontItalic(!bqNote->currentCharFormat().fontItalic());
    mergeFormat(*bqNote, format);
}

void TF_Bqjl::btnXhxClick()
{
    QTextCharFormat format;
    format.setFontUnderline(!bqNote->currentCharFormat().fontUnderline());
    mergeFormat(*bqNote, format);
}

void TF_Bqjl::btnExitClick()
{
    // reject() ends in done(), so Escape stores the changes too.
    reject();
}

void TF_Bqjl::FormClose()
{
    // Someone who only looked does not write over what another operator stored meanwhile.
    if (!changed_) return;
    if (bqNote->document()->isEmpty()) {
        bqNote->setPlainText(QString::fromUtf8(emptyNotesText));
        storeNotes(db_, QString::fromUtf8(emptyNotesText));
    } else {
        storeNotes(db_, bqNote->toHtml());
    }
    // Comes last, since setPlainText above sets the mark again.
    changed_ = false;
}

// Accepting and rejecting both pass here, so the page is stored before the dialog closes; a second
// call finds changed_ cleared and writes nothing.
void TF_Bqjl::done(int result)
{
    FormClose();
    QDialog::done(result);
}

} // namespace tarv::finance
