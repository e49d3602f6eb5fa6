#pragma once
// Pictures of goods and members: JPEG files in the program's "picture" folder, named after the
// goods number ("HY" + member number for members), the camera dialog 采集照片 that takes them
// and the viewer 图片查看.
//
// A name reaches the file system only through pictureFile / goodsPictureFile: goods numbers are
// typed by users and may be anything.

#include "foundation/db/programfolder.h"
#include "shell/shell.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace tarv::platform {
class Camera;
}

namespace tarv::ui {
class FormActions;
}

namespace tarv::masterdata {

// Longest goods number (UTF-8 bytes) that can name a picture; file names may add ".jpg".
inline constexpr int maxPictureNameBytes = 64;

// The "picture" folder, made when missing (foundation::FolderError when it cannot be).
QString pictureFolder(const foundation::ProgramFolder& folder);

// The path of `fileName` (with its extension) inside the picture folder; nullopt for a name
// that is empty, begins with a dot, is longer than maxPictureNameBytes + 4 bytes, holds a path
// separator, ".." or a control character, or would lead out of the folder.
std::optional<QString> pictureFile(const foundation::ProgramFolder& folder, const QString& fileName);

// goodsNo + ".jpg" inside the picture folder; nullopt when goodsNo cannot be a file name (as
// above, at most maxPictureNameBytes).
std::optional<QString> goodsPictureFile(const foundation::ProgramFolder& folder, const QString& goodsNo);

// Stores the picture file srcPath as destName (with its ".jpg") in the picture folder: a .jpg
// byte for byte, a .bmp, .gif or .png as a JPEG; any other extension stores nothing.
// std::runtime_error, with nothing written, when srcPath is not a readable picture or destName
// is not a safe file name.
void savePic(const foundation::ProgramFolder& folder, const QString& srcPath, const QString& destName);

// 采集照片: the caller sets formKey (the file name without ".jpg") and clears formResult; on
// return formResult holds the path of the picture stored or found, or stays empty.
class TF_Spxxgl_Pic : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic(const shell::FormContext& c);
    ~TF_Spxxgl_Pic() override;

    void FormActivate();
    void btnPzClick();
    void btnSaveClick();
    void btnExitClick();
    bool cameraReady() const { return cameraReady_; }

    QWidget* camView = nullptr;    // the camera's live picture goes in here
    QLabel* labCamera = nullptr;   // why there is no live picture
    QLabel* picBox = nullptr;
    QPushButton* btnPz = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startCamera();
    void cameraFailed(const QString& reason);

    const foundation::ProgramFolder& folder_;
    foundation::Session& s_;
    ui::FormActions* actions_ = nullptr;
    std::unique_ptr<platform::Camera> camera_;
    QPointer<QWidget> view_;
    QImage photo_;
    bool taken_ = false;
    bool cameraReady_ = false;
};

// 图片查看: formKey is the file name with its extension.
class TF_Spxxgl_Pic2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic2(const shell::FormContext& c);

    void FormActivate();
    void btnExitClick();

    QLabel* picBox = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const foundation::ProgramFolder& folder_;
    foundation::Session& s_;
};

// Texts
inline constexpr auto noCameraText = "没有找到摄像头。";
inline constexpr auto cameraBusyText = "摄像头不能使用，可能正被其他程序占用。";
inline constexpr auto cannotTakePhotoText = "不能拍照，请检查摄像头！";
inline constexpr auto pictureMissingText = "图片不存在！";
inline constexpr auto badPictureNameText = "“%1”不能用作图片文件名，照片没有保存！";
inline constexpr auto photoNotWrittenText = "照片不能写入文件 %1，请检查 picture 文件夹！";

} // namespace tarv::masterdata
