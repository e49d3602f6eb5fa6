#include "platform/camera/camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace tarv::platform {

namespace {

// The photo is the latest frame of the live picture: what the user saw when he pressed the
// button, without a second capture pipeline that could fail on its own.
class DeviceCamera : public Camera {
public:
    DeviceCamera() : device_(QMediaDevices::defaultVideoInput()) {}

    ~DeviceCamera() override
    {
        if (camera_) camera_->stop();
    }

    bool available() const override { return !device_.isNull(); }
    bool busy() const override { return broken_; }

    QWidget* viewfinder(QWidget* parent) override
    {
        if (!view_) {
            view_ = new QVideoWidget(parent);
            session().setVideoOutput(view_.data());
            follow(view_->videoSink());
        }
        return view_.data();
    }

    void start() override
    {
        if (!available() || broken_) return;
        if (!camera_) {
            camera_ = std::make_unique<QCamera>(device_);
            QObject::connect(camera_.get(), &QCamera::errorOccurred, &guard_, [this](QCamera::Error error, const QString& text) {
                if (error == QCamera::NoError) return;
                broken_ = true;
                latest_ = {};
                failed(text);
            });
            session().setCamera(camera_.get());
            // Without a view the frames still have to land somewhere to be captured.
            if (!view_) {
                ownSink_ = std::make_unique<QVideoSink>();
                session().setVideoSink(ownSink_.get());
                follow(ownSink_.get());
            }
        }
        camera_->start();
    }

    void stop() override
    {
        if (camera_) camera_->stop();
        latest_ = {};
    }

    QImage capture() override
    {
        if (!camera_ || !camera_->isActive() || !latest_.isValid()) return {};
        return latest_.toImage();
    }

private:
    // Made only when there is a device: the media back end is not woken up for nothing.
    QMediaCaptureSession& session()
    {
        if (!session_) session_ = std::make_unique<QMediaCaptureSession>();
        return *session_;
    }

    void follow(QVideoSink* sink)
    {
        if (!sink) return;
        QObject::connect(sink, &QVideoSink::videoFrameChanged, &guard_, [this](const QVideoFrame& frame) { latest_ = frame; });
    }

    QCameraDevice device_;
    std::unique_ptr<QVideoSink> ownSink_;
    std::unique_ptr<QCamera> camera_;
    QPointer<QVideoWidget> view_;
    // After them, so that it lets go of the camera and the sinks before they go.
    std::unique_ptr<QMediaCaptureSession> session_;
    QVideoFrame latest_;
    bool broken_ = false;
    // Declared last, gone first: a view that outlives the camera sends its frames nowhere.
    QObject guard_;
};

CameraFactory& installedFactory()
{
    static CameraFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<Camera> makeDefaultCamera()
{
    if (const CameraFactory& f = installedFactory()) return f();
    return std::make_unique<DeviceCamera>();
}

CameraFactory setCameraFactory(CameraFactory factory)
{
    CameraFactory previous = std::move(installedFactory());
    installedFactory() = std::move(factory);
    return previous;
}

} // namespace tarv::platform
