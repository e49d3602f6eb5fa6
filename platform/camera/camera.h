#pragma once
// Frames from the default camera: a live view to put in a dialog and the latest frame on demand.
// The program makes its cameras through one factory, so tests can put a camera of their own in
// place of the device.

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace tarv::platform {

class Camera {
public:
    using FailureHandler = std::function<void(const QString& reason)>;

    virtual ~Camera() = default;

    // A device exists.
    virtual bool available() const = 0;
    // The device could not be opened (another program holds it, or it failed).
    virtual bool busy() const = 0;
    // The live picture, made on the first call as a child of `parent`; later calls return the
    // same widget.
    virtual QWidget* viewfinder(QWidget* parent) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // The latest frame of the running camera; a null image when there is none.
    virtual QImage capture() = 0;

    // Called when the device stops working or refuses to start; busy() is true from then on.
    void onFailure(FailureHandler handler) { failureHandler_ = std::move(handler); }

protected:
    void failed(const QString& reason)
    {
        if (failureHandler_) failureHandler_(reason);
    }

private:
    FailureHandler failureHandler_;
};

// The camera of QMediaDevices::defaultVideoInput(); available() is false when there is none.
std::unique_ptr<Camera> makeDefaultCamera();

// What makeDefaultCamera builds; an empty factory restores the device. Returns the factory it
// replaced.
using CameraFactory = std::function<std::unique_ptr<Camera>()>;
CameraFactory setCameraFactory(CameraFactory factory);

} // namespace tarv::platform
