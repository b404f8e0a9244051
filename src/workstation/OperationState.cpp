#include "workstation/OperationState.h"

#include "workstation/Engines.h"

namespace qelo
{
bool OperationState::canStartOperation (const Engines& engines) const
{
    return ! captureRunning && ! analysisOpen && ! loadingEffect && ! removingWavs
           && ! engines.host.getStatus().loading;
}
} // namespace qelo
