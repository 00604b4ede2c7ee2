#include "match/CapturePoint.h"

void CapturePoint::DeclareFields(FieldTable<CapturePoint>& f) {
    f.Add("captureRange", &CapturePoint::captureRange)
        .Add("canBeCaptured", &CapturePoint::canBeCaptured)
        .Add("control", &CapturePoint::control)
        .Add("contestedSpawnpointContainer", &CapturePoint::contestedSpawnpointContainer)
        .Add("flagParent", &CapturePoint::flagParent)
        .Add("hqFlag", &CapturePoint::hqFlag)
        .Add("lqFlag", &CapturePoint::lqFlag);
}
