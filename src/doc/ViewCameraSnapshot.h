// A copy of a view's camera, the previous camera of Zoom Previous included, to put back.
#pragma once

#include "doc/CTarvView.h"

// Everything of a view's camera a preview changes, so that it comes back whole.
struct ViewCameraSnapshot {
    // The members mirror the view's fields by name. A camera field that a preview starts to change
    // has to be added here, in the constructor and in Restore, or the changed value stays in the
    // view afterwards.
    double windowCenterX, windowCenterY, scale, previousScale, eyeDistance;
    std::int16_t projection, previousProjection, bitmapDisplay, preview;
    PointRecord target;
    Vector4 direction, up, previousTarget, previousDirection, previousUp, eyeOffset,
        previousEyeOffset;
    double frontDistance, backDistance, previousFrontDistance, previousBackDistance;
    double elevation, azimuth, roll, previousElevation, previousAzimuth, previousRoll;
    // Only the pointer is kept: the snapshot neither owns nor releases the device context, so the
    // context has to outlive the span between the copy and Restore.
    DeviceContext* previewTarget;
    DCRect previewRect;

    // Takes the values at the moment of construction and keeps no reference to the view, so the
    // snapshot has to be made before the preview's first change. The initialisers follow the order
    // of declaration, which is the order in which members are built.
    explicit ViewCameraSnapshot(const CTarvView& v)
        : windowCenterX(v.windowCenterX), windowCenterY(v.windowCenterY), scale(v.scale),
          previousScale(v.previousScale), eyeDistance(v.eyeDistance), projection(v.projection),
          previousProjection(v.previousProjection), bitmapDisplay(v.bitmapDisplay),
          preview(v.preview), target(v.target), direction(v.direction), up(v.up),
          previousTarget(v.previousTarget), previousDirection(v.previousDirection),
          previousUp(v.previousUp), eyeOffset(v.eyeOffset), previousEyeOffset(v.previousEyeOffset),
          frontDistance(v.frontDistance), backDistance(v.backDistance),
          previousFrontDistance(v.previousFrontDistance),
          previousBackDistance(v.previousBackDistance), elevation(v.elevation),
          azimuth(v.azimuth), roll(v.roll), previousElevation(v.previousElevation),
          previousAzimuth(v.previousAzimuth), previousRoll(v.previousRoll),
          previewTarget(v.previewTarget), previewRect(v.previewRect)
    {
    }
    // Changes nothing in the snapshot, so it can be applied repeatedly. The snapshot does not
    // remember its view; the caller has to pass the one it was taken from.
    void Restore(CTarvView& v) const
    {
        v.windowCenterX = windowCenterX, v.windowCenterY = windowCenterY;
        v.scale = scale, v.previousScale = previousScale, v.eyeDistance = eyeDistance;
        v.projection = projection, v.previousProjection = previousProjection;
        v.bitmapDisplay = bitmapDisplay, v.preview = preview;
        v.target = target, v.direction = direction, v.up = up;
        v.previousTarget = previousTarget, v.previousDirection = previousDirection;
        v.previousUp = previousUp, v.eyeOffset = eyeOffset;
        v.previousEyeOffset = previousEyeOffset;
        v.frontDistance = frontDistance, v.backDistance = backDistance;
        v.previousFrontDistance = previousFrontDistance;
        v.previousBackDistance = previousBackDistance;
        v.elevation = elevation, v.azimuth = azimuth, v.roll = roll;
        v.previousElevation = previousElevation, v.previousAzimuth = previousAzimuth;
        v.previousRoll = previousRoll;
        v.previewTarget = previewTarget, v.previewRect = previewRect;
        // The matrix is not part of the snapshot. It is rebuilt last, once all fields are back, so
        // that it does not mix preview values with restored ones.
        v.BuildViewMatrix();
    }
};

