/*
 * Finds, stores and shows the JPEG pictures kept in the program's picture folder. Every path goes
 * through pictureFile, which checks the name and that the result lies directly in the folder,
 * before anything is read or written there. The camera dialog looks up an existing picture each
 * time it is shown, starts the camera, holds a captured frame in memory and writes it on saving.
 * It takes the name from the session's formKey and answers through formResult. The viewer resolves
 * formKey the same way and just displays the file.
 */
#include "masterdata/spxxgl_pic.h"

#include "platform/camera/camera.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/messages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace tarv::masterdata {

namespace {

// On Qt's scale of 0 to 100, where a higher number means a better picture and a larger file.
constexpr int jpegQuality = 85;
// Must equal the length of the suffix goodsPictureFile appends, or names at the limit would pass
// there and fail in pictureFile.
constexpr auto extensionBytes = 4; // ".jpg"

// Rows name the buttons by the same strings the constructor gives actionButton. Taking a photo
// depends on cameraReady, so code that changes cameraReady_ while the dialog is open has to be
// followed by a refresh of the actions.
const std::vector<ui::FormAction<TF_Spxxgl_Pic>> picActions = {
    {.control = "btnPz", .enabled = &TF_Spxxgl_Pic::cameraReady, .run = &TF_Spxxgl_Pic::btnPzClick},
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &TF_Spxxgl_Pic::btnSaveClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_Pic::btnExitClick},
};

const std::vector<ui::FormAction<TF_Spxxgl_Pic2>> pic2Actions = {
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Spxxgl_Pic2::btnExitClick},
};

// Works out the path without creating anything, so looking for a picture leaves no empty folder
// behind; pictureFolder is the one that makes it.
QString pictureDir(const foundation::ProgramFolder& folder)
{
    return QDir::cleanPath(folder.file(QStringLiteral("picture")));
}

// The limit counts UTF-8 bytes, not characters. A common Chinese character takes 3 bytes, so with
// a limit of 64 a name of 21 such characters (63 bytes) passes and one of 22 (66 bytes) does not.
bool safeName(const QString& name, int maxBytes)
{
    // A leading dot would make a hidden file, or one without a name before ".jpg".
    if (name.isEmpty() || name.startsWith(u'.') || name.toUtf8().size() > maxBytes) return false;
    // Both kinds of slash are refused on every platform, and ".." anywhere in the name, so "a..b"
    // fails too.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String(".."))) return false;
    // A lone surrogate has no UTF-8 form, so the name on disk would differ from the one asked for.
    if (!name.isValidUtf16()) return false;
    for (const QChar ch : name)
        if (ch.category() == QChar::Other_Control) return false;
    return true;
}

// Carries the text as UTF-8; btnSaveClick turns what() back with fromUtf8, and the two must stay
// matched.
std::runtime_error failure(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

// Expects the folder to exist, so callers run pictureFolder first. Throws when opening, writing in
// full or committing fails.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target at commit. If any step fails, a
    // picture already stored under this name stays as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw failure(QString::fromUtf8(photoNotWrittenText).arg(QDir::toNativeSeparators(path)));
}

// A JPEG has no transparency: what was transparent becomes white, as on a page, not black.
QByteArray jpegBytes(const QImage& image)
{
    // Returns an empty array when encoding fails; callers must test for that before writing, or
    // they would store an empty file.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner block ends the painter before flat is encoded; an image should not be read
        // while a painter is still active on it.
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(flat)) return {};
    return bytes;
}

// Fits the image inside the box with its proportions kept, enlarging small ones: in a 320 by 240
// box a 480 by 480 image becomes 240 by 240. A null image, such as one from a file that cannot be
// decoded, empties the box.
void showPicture(QLabel& box, const QImage& image)
{
    if (image.isNull()) {
        box.clear();
        return;
    }
    box.setPixmap(QPixmap::fromImage(image.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QLabel* pictureBox(QSize size, QWidget* parent)
{
    auto* box = new QLabel(parent);
    box->setObjectName(QStringLiteral("picBox"));
    // The fixed size gives showPicture a settled size to scale to, and keeps the label from
    // growing with its pixmap.
    box->setFixedSize(size);
    box->setAlignment(Qt::AlignCenter);
    box->setFrameShape(QFrame::StyledPanel);
    return box;
}

} // namespace

QString pictureFolder(const foundation::ProgramFolder& folder)
{
    const QString dir = pictureDir(folder);
    if (!QDir().mkpath(dir))
        throw foundation::FolderError(dir, QString::fromUtf8(foundation::folderNotMadeText).arg(QDir::toNativeSeparators(dir)));
    return dir;
}

std::optional<QString> pictureFile(const foundation::ProgramFolder& folder, const QString& fileName)
{
    // Here the name already has its extension, so the limit is 64 + 4 = 68 bytes.
    if (!safeName(fileName, maxPictureNameBytes + extensionBytes)) return std::nullopt;
    const QString dir = pictureDir(folder);
    const QString path = QDir::cleanPath(dir + QLatin1Char('/') + fileName);
    const QFileInfo file(path);
    // The parent of the finished path must be the folder itself. Both sides are made absolute and
    // cleaned first, so a relative program folder compares correctly.
    if (QDir::cleanPath(file.absolutePath()) != QDir::cleanPath(QFileInfo(dir).absoluteFilePath())) return std::nullopt;
    // A link planted in the folder would carry the write elsewhere.
    if (file.isSymLink()) {
        // The canonical path is empty when the link's target does not exist, and such a link is
        // refused. The folder's side is canonical too, so a picture folder that is itself a link
        // still matches.
        const QString target = QFileInfo(file.canonicalFilePath()).absolutePath();
        if (target.isEmpty() || target != QFileInfo(dir).canonicalFilePath()) return std::nullopt;
    }
    return path;
}

std::optional<QString> goodsPictureFile(const foundation::ProgramFolder& folder, const QString& goodsNo)
{
    // The number is checked before the suffix is added, so an empty number is refused instead of
    // becoming ".jpg".
    if (!safeName(goodsNo, maxPictureNameBytes)) return std::nullopt;
    return pictureFile(folder, goodsNo + QStringLiteral(".jpg"));
}

void savePic(const foundation::ProgramFolder& folder, const QString& srcPath, const QString& destName)
{
    // The name is checked and the source decoded before the folder is made, so a refused call
    // changes nothing on disk.
    const std::optional<QString> dest = pictureFile(folder, destName);
    if (!dest) throw failure(QStringLiteral("“%1”不能用作图片文件名！").arg(destName));

    QFile src(srcPath);
    if (!src.open(QIODevice::ReadOnly))
        throw failure(QStringLiteral("不能读取图片文件 %1！").arg(QDir::toNativeSeparators(srcPath)));
    const QByteArray bytes = src.readAll();
    src.close();
    // Decoded even for a .jpg, whose bytes are then stored unchanged: decoding proves that it is a
    // picture.
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        throw failure(QStringLiteral("%1 不是能读取的图片文件！").arg(QDir::toNativeSeparators(srcPath)));

    const QString dir = pictureFolder(folder);
    // Lower-cased, so "PHOTO.JPG" is treated as a jpg.
    const QString extension = QFileInfo(srcPath).suffix().toLower();
    if (extension == QLatin1String("jpg")) {
        writeFile(*dest, bytes);
        return;
    }
    // Converted in memory: no intermediate bitmap is written; one an older run left is removed.
    if (extension == QLatin1String("bmp") || extension == QLatin1String("gif") || extension == QLatin1String("png")) {
        const QByteArray jpeg = jpegBytes(image);
        if (jpeg.isEmpty()) throw failure(QString::fromUtf8(photoNotWrittenText).arg(QDir::toNativeSeparators(*dest)));
        writeFile(*dest, jpeg);
    }
    // The result is ignored, since the file is usually not there.
    QFile::remove(dir + QStringLiteral("/qvd.bmp"));
}

TF_Spxxgl_Pic::TF_Spxxgl_Pic(const shell::FormContext& c)
    : QDialog(c.parent), folder_(c.dm.folder()), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Pic"));
    setWindowTitle(QStringLiteral("采集照片"));

    camView = new QWidget(this);
    camView->setObjectName(QStringLiteral("camView"));
    camView->setFixedSize(320, 240);
    // Shares camView's layout with the viewfinder that startCamera adds; one of them is hidden
    // while the other is shown.
    labCamera = new QLabel(camView);
    labCamera->setObjectName(QStringLiteral("labCamera"));
    labCamera->setAlignment(Qt::AlignCenter);
    labCamera->setWordWrap(true);
    auto* viewLayout = new QVBoxLayout(camView);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->addWidget(labCamera);
    picBox = pictureBox({320, 240}, this);

    btnPz = ui::actionButton("btnPz", "拍照", this);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* pictures = new QHBoxLayout;
    pictures->addWidget(camView);
    pictures->addWidget(picBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pictures);
    layout->addLayout(ui::buttonRow({btnPz, btnSave, btnExit}));

    actions_ = new ui::FormActions(*this, picActions);
}

// Defined here because the header only declares Camera, and unique_ptr needs the complete type to
// destroy it.
TF_Spxxgl_Pic::~TF_Spxxgl_Pic() = default;

void TF_Spxxgl_Pic::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Spxxgl_Pic::hideEvent(QHideEvent* event)
{
    // The device is freed for the till and other programs as soon as the dialog goes.
    if (camera_) camera_->stop();
    // The camera object is kept, and startCamera can start it again at the next showing.
    cameraReady_ = false;
    QDialog::hideEvent(event);
}

// Resets the photo state first, so a frame from an earlier showing cannot be saved under the
// present formKey.
void TF_Spxxgl_Pic::FormActivate()
{
    picBox->clear();
    photo_ = {};
    taken_ = false;
    if (const std::optional<QString> file = goodsPictureFile(folder_, s_.formKey); file && QFileInfo::exists(*file)) {
        // Set at once, so that leaving without a new photo still reports the picture found.
        s_.formResult = *file;
        showPicture(*picBox, QImage(*file));
    }
    startCamera();
    actions_->refresh();
}

// Ends either with the live view shown and cameraReady_ true, or with labCamera giving the reason.
// A camera that worked last time is reused.
void TF_Spxxgl_Pic::startCamera()
{
    cameraReady_ = false;
    // A camera missing or failing last time gets another chance: it may be plugged in or freed.
    if (camera_ && (!camera_->available() || camera_->busy())) {
        camera_.reset();
        // The QPointer turns null if the widget has already been destroyed, so the delete then
        // does nothing.
        delete view_.data();
    }
    if (!camera_) {
        camera_ = platform::makeDefaultCamera();
        if (camera_) camera_->onFailure([this](const QString& reason) { cameraFailed(reason); });
    }
    if (!camera_ || !camera_->available()) {
        labCamera->setText(QString::fromUtf8(noCameraText));
        labCamera->show();
        return;
    }
    if (camera_->busy()) {
        cameraFailed({});
        return;
    }
    view_ = camera_->viewfinder(camView);
    // A reused camera may hand back a widget that is already in the layout, so it is added once.
    if (view_ && camView->layout()->indexOf(view_) < 0) camView->layout()->addWidget(view_);
    if (view_) view_->show();
    labCamera->hide();
    camera_->start();
    // Whether the device could be opened shows after start, hence the second test of busy.
    cameraReady_ = !camera_->busy();
    if (!cameraReady_) cameraFailed({});
}

// Called from startCamera and from the camera's own failure callback, which may come later; the
// refresh then disables the photo button.
void TF_Spxxgl_Pic::cameraFailed(const QString& reason)
{
    cameraReady_ = false;
    if (view_) view_->hide();
    labCamera->setText(reason.isEmpty() ? QString::fromUtf8(cameraBusyText)
                                        : QString::fromUtf8(cameraBusyText) + QStringLiteral("\n") + reason);
    labCamera->show();
    actions_->refresh();
}

void TF_Spxxgl_Pic::btnPzClick()
{
    // A failed capture returns before photo_ and taken_ are touched, so an earlier shot remains
    // and can still be saved.
    const QImage frame = cameraReady_ && camera_ ? camera_->capture() : QImage();
    if (frame.isNull()) {
        ui::msg().notice(QString::fromUtf8(cannotTakePhotoText));
        return;
    }
    photo_ = frame;
    taken_ = true;
    showPicture(*picBox, photo_);
}

void TF_Spxxgl_Pic::btnSaveClick()
{
    // Without a new photo nothing is written, and formResult keeps what FormActivate found.
    if (!taken_) {
        accept();
        return;
    }
    const std::optional<QString> file = goodsPictureFile(folder_, s_.formKey);
    if (!file) {
        ui::msg().notice(QString::fromUtf8(badPictureNameText).arg(s_.formKey));
        // A bad name cannot be mended here, so the dialog closes. Folder and write failures below
        // leave it open with the photo in memory, and saving can be tried again.
        reject();
        return;
    }
    try {
        pictureFolder(folder_);
        const QByteArray jpeg = jpegBytes(photo_);
        if (jpeg.isEmpty()) throw failure(QString::fromUtf8(photoNotWrittenText).arg(QDir::toNativeSeparators(*file)));
        writeFile(*file, jpeg);
    } catch (const foundation::FolderError& e) {
        ui::msg().notice(e.message());
        return;
    } catch (const std::runtime_error& e) {
        ui::msg().notice(QString::fromUtf8(e.what()));
        return;
    }
    s_.formResult = *file;
    accept();
}

void TF_Spxxgl_Pic::btnExitClick()
{
    reject();
}

TF_Spxxgl_Pic2::TF_Spxxgl_Pic2(const shell::FormContext& c)
    : QDialog(c.parent), folder_(c.dm.folder()), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Pic2"));
    setWindowTitle(QStringLiteral("图片查看"));
    picBox = pictureBox({640, 480}, this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picBox);
    layout->addLayout(ui::buttonRow({btnExit}));
    new ui::FormActions(*this, pic2Actions);
}

void TF_Spxxgl_Pic2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// A refused name and a missing file give the same notice, and the dialog stays open with an empty
// box.
void TF_Spxxgl_Pic2::FormActivate()
{
    picBox->clear();
    const std::optional<QString> file = pictureFile(folder_, s_.formKey);
    if (!file || !QFileInfo::exists(*file)) {
        ui::msg().notice(QString::fromUtf8(pictureMissingText));
        return;
    }
    showPicture(*picBox, QImage(*file));
}

void TF_Spxxgl_Pic2::btnExitClick()
{
    reject();
}

} // namespace tarv::masterdata
