/*
 * Applies a style sheet to the whole application and remembers each operator's choice in the table
 * qvd_skin. A stored name comes out of operatorSkin and goes to ChangeSkin, which has readSkinFile
 * check the file before its text reaches qApp. The dialog previews: a new choice in the list takes
 * effect at once, while the table gets it only when the operator confirms. skinNames is the shared
 * yardstick, since it fills the list and decides which names may be read from disk or saved.
 */
#include "shell/skin.h"

#include "foundation/db/dbo.h"
#include "shell/skinsheets.h"
#include "ui/application.h"
#include "ui/formkit.h"
#include "ui/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace tarv::shell {

using namespace foundation;

// The order here is the order of the dialog's list. The comparison is exact, so "Blue" is known
// but "blue" is not.
const QStringList& skinNames()
{
    static const QStringList names = {
        QStringLiteral("Black"), QStringLiteral("Blue"), QStringLiteral("Blueprint"), QStringLiteral("Caramel"),
        QStringLiteral("Coffee"), QStringLiteral("DarkRoom"), QStringLiteral("DarkSide"),
        QStringLiteral("DevExpressDarkStyle"), QStringLiteral("DevExpressStyle"), QStringLiteral("Foggy"),
        QStringLiteral("GlassOceans"), QStringLiteral("HighContrast"), QStringLiteral("iMaginary"),
        QStringLiteral("Lilian"), QStringLiteral("LiquidSky"), QStringLiteral("LondonLiquidSky"), QStringLiteral("McSkin"),
        QStringLiteral("Metropolis"), QStringLiteral("MetropolisDark"), QStringLiteral("MoneyTwins"),
        QStringLiteral("Office2007Black"), QStringLiteral("Office2007Blue"), QStringLiteral("Office2007Green"),
        QStringLiteral("Office2007Pink"), QStringLiteral("Office2007Silver"), QStringLiteral("Office2010Black"),
        QStringLiteral("Office2010Blue"), QStringLiteral("Office2010Silver"), QStringLiteral("Office2013DarkGray"),
        QStringLiteral("Office2013LightGray"), QStringLiteral("Office2013White"), QStringLiteral("Office2016Colorful"),
        QStringLiteral("Office2016Dark"), QStringLiteral("Pumpkin"), QStringLiteral("Seven"), QStringLiteral("SevenClassic"),
        QStringLiteral("Sharp"), QStringLiteral("SharpPlus"), QStringLiteral("Silver"), QStringLiteral("SpringTime"),
        QStringLiteral("Stardust"), QStringLiteral("Summer2008"), QStringLiteral("TheAsphaltWorld"),
        QStringLiteral("Valentine"), QStringLiteral("VisualStudio2013Blue"), QStringLiteral("VisualStudio2013Dark"),
        QStringLiteral("VisualStudio2013Light"), QStringLiteral("VS2010"), QStringLiteral("Whiteprint"),
        QStringLiteral("Xmas2008Blue"),
    };
    return names;
}

namespace {

// Qt says only in a warning that a sheet did not parse, and then ignores the whole sheet.
bool parsesAsStyleSheet(const QString& sheet)
{
    // The message handler is a plain function pointer, so the lambda can capture nothing and these
    // two have to be static. The flag outlives a call and must be reset each time.
    static bool failed = false;
    static QtMessageHandler previous = nullptr;
    failed = false;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.contains(QLatin1String("Could not parse"))) failed = true;
        else if (previous) previous(type, context, text);
    });
    {
        // The probe is never shown, so ensurePolished makes Qt apply the sheet now, while the
        // handler is listening. The inner block destroys the probe before the old handler returns.
        QWidget probe;
        probe.setStyleSheet(sheet);
        probe.ensurePolished();
    }
    qInstallMessageHandler(previous);
    return !failed;
}

} // namespace

// Gives either the sheet with an empty problem, or an empty sheet with the notice to show. "Blue"
// is read from skinfiles/Blue.qss in the program folder.
SkinFile readSkinFile(const ProgramFolder& folder, const QString& name)
{
    const QString keeps = QStringLiteral("，仍使用原来的皮肤。");
    if (name.trimmed().isEmpty()) return {{}, QStringLiteral("没有指定皮肤") + keeps};
    // The name comes from the database: only our own names become a file path.
    if (!skinNames().contains(name)) return {{}, QStringLiteral("没有名为“%1”的皮肤").arg(name) + keeps};
    const QString path = folder.file(QStringLiteral("skinfiles/") + name + QStringLiteral(".qss"));
    QFile f(path);
    if (!f.exists()) return {{}, QStringLiteral("找不到皮肤文件 %1").arg(QDir::toNativeSeparators(path)) + keeps};
    const QString damaged = QStringLiteral("皮肤文件 %1 已损坏").arg(QDir::toNativeSeparators(path)) + keeps;
    if (!f.open(QIODevice::ReadOnly)) return {{}, damaged};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Decoding has to come before hasError, which reports on the bytes decoded so far. The parse
    // is the costliest test and runs last, only on a text that passed the others.
    const QString sheet = utf8.decode(bytes);
    // Qt lets a trailing selector without its block pass, so a file cut short is told by its end.
    if (utf8.hasError() || !sheet.startsWith(skinSheetMark(name)) || !sheet.trimmed().endsWith(u'}')
        || !parsesAsStyleSheet(sheet))
        return {{}, damaged};
    return {sheet, {}};
}

// Not a pure read: it also leaves the operator with exactly one row holding the returned name.
// With rows (3, empty) and (7, "Blue") it returns "Blue", writes that into row 3 and deletes row
// 7. An operator without rows gets one with the default skin.
QString operatorSkin(Db& db, const QString& operatorName)
{
    struct Row {
        qint64 id;
        QString skin;
    };
    QList<Row> rows;
    RowSet rs = openSelect(db, QStringLiteral("SELECT id, skin_name FROM qvd_skin WHERE a_name=? ORDER BY id"), {operatorName});
    while (rs.next()) rows.append({rs.value(0).toLongLong(), rs.value(1).isNull() ? QString() : rs.value(1).toString()});

    // His first skin we know; else the first name stored at all (kept: it may be a skin of
    // another release); else the default. Empty rows an older release left behind fold into his
    // first row, so he keeps one row however often he logs in.
    QString skin;
    for (const Row& r : rows)
        if (skinNames().contains(r.skin)) {
            skin = r.skin;
            break;
        }
    // Changes nothing once a known skin was found, because skin is then no longer empty.
    for (const Row& r : rows)
        if (skin.isEmpty() && !r.skin.isEmpty()) skin = r.skin;
    if (skin.isEmpty()) skin = QString::fromLatin1(defaultSkin);
    // The usual login ends here without writing anything.
    if (rows.size() == 1 && rows.first().skin == skin) return skin;

    Transaction t(db);
    if (rows.isEmpty()) {
        execSql(db, QStringLiteral("INSERT INTO qvd_skin (skin_name, a_name) VALUES (?, ?)"), {skin, operatorName});
    } else {
        execSql(db, QStringLiteral("UPDATE qvd_skin SET skin_name=? WHERE id=?"), {skin, rows.first().id});
        execSql(db, QStringLiteral("DELETE FROM qvd_skin WHERE a_name=? AND id<>?"), {operatorName, rows.first().id});
    }
    t.commit();
    return skin;
}

// Returns false and leaves the table alone for an unknown name. Otherwise the update reaches all
// rows of the operator, and a row is inserted only when there was none to update.
bool saveOperatorSkin(Db& db, const QString& operatorName, const QString& skin)
{
    if (!skinNames().contains(skin)) return false;
    Transaction t(db);
    if (execSql(db, QStringLiteral("UPDATE qvd_skin SET skin_name=? WHERE a_name=?"), {skin, operatorName}) == 0)
        execSql(db, QStringLiteral("INSERT INTO qvd_skin (skin_name, a_name) VALUES (?, ?)"), {skin, operatorName});
    t.commit();
    return true;
}

// Takes the row with the lowest id, whichever operator it belongs to, so no operator name is
// needed.
QString firstSkin(Db& db)
{
    return getScalar(db, QStringLiteral("SELECT skin_name FROM qvd_skin ORDER BY id LIMIT 1"));
}

TF_Skin::TF_Skin(const FormContext& context)
    : QDialog(context.parent, ui::dialogFlags), db_(context.db), s_(context.session), folder_(context.dm.folder())
{
    setObjectName(QStringLiteral("TF_Skin"));
    setWindowTitle(QStringLiteral("更换皮肤"));
    comSkin = new QComboBox(this);
    comSkin->setObjectName(QStringLiteral("comSkin"));
    comSkin->setMaxVisibleItems(20);
    comSkin->addItems(skinNames());
    btnOK = new QPushButton(QStringLiteral("确定更换"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("请选择皮肤："), this));
    row->addWidget(comSkin, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch();
    layout->addLayout(ui::buttonRow({btnOK}));
    setFixedSize(360, 140);

    // Connected after the list is filled: adding the first items selects index 0, which would
    // otherwise apply that skin during construction.
    connect(comSkin, &QComboBox::currentIndexChanged, this, [this] { comSkinPropertiesChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// On a problem both the sheet in force and current_ stay as they were, so current_ names the last
// skin that was really applied here. Nothing is stored.
void TF_Skin::ChangeSkin(const QString& name)
{
    const SkinFile skin = readSkinFile(folder_, name);
    if (!skin.problem.isEmpty()) {
        ui::msg().notice(skin.problem);
        return;
    }
    qApp->setStyleSheet(skin.sheet);
    current_ = name;
}

// Works without showing the dialog. Despite the name it serves whichever operator the session
// holds.
void TF_Skin::setAdminSkin()
{
    ChangeSkin(operatorSkin(db_, s_.operatorName));
}

void TF_Skin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Skin::FormActivate()
{
    int index = comSkin->findText(operatorSkin(db_, s_.operatorName));
    // A stored name we do not know: the skin in force stays chosen, so that confirming stores
    // a real skin and never an empty one.
    if (index < 0) index = comSkin->findText(current_);
    if (index < 0) index = comSkin->findText(QString::fromLatin1(defaultSkin));
    // Signals only when the index really changes, and then the skin is applied through
    // comSkinPropertiesChange. In a new dialog the list stands at 0, so a stored "Blue" moves it
    // to 1 and loads that sheet.
    comSkin->setCurrentIndex(index);
    comSkin->setFocus();
}

void TF_Skin::comSkinPropertiesChange()
{
    if (comSkin->currentIndex() < 0) return;
    ChangeSkin(comSkin->currentText());
}

void TF_Skin::btnOKClick()
{
    if (comSkin->currentIndex() < 0) return;
    // The result needs no check, as the list holds nothing but names from skinNames.
    saveOperatorSkin(db_, s_.operatorName, comSkin->currentText());
    accept();
}

} // namespace tarv::shell
