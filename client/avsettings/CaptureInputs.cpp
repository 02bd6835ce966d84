/*
 * Forwards the capture choices to the media hub: inputs are read from its settings and inputs and
 * profile are written through the hub.
 */
#include "client/avsettings/CaptureInputs.h"

#include "client/media/MediaHub.h"

TRecordInputs THubCaptureInputs::Inputs() const
{
    return FHub.Settings().RecordInputs();
}

void THubCaptureInputs::SetInputs(const TRecordInputs& inputs)
{
    FHub.SetRecordInputs(inputs);
}

void THubCaptureInputs::SetProfile(TMediaProfileKind kind)
{
    FHub.SetProfile(kind);
}
