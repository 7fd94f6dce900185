/*
 * Carries one tick from inputs to outputs: the scene takes the controls and the listener's move
 * first, then the ear values feed the audio snapshot.
 */
#include "engine/tick.h"

#include "audio/field_at_ears.h"
#include "audio/snapshot.h"
#include "display/heatmap.h"
#include "simulation/editing.h"
#include "simulation/measurements.h"
#include "simulation/scene.h"
#include "simulation/solver.h"

void SimulationTick(const TickInputs& inputs) {
    scene.temperature = inputs.temperature;
    scene.humidity = inputs.humidity;
    scene.speedBoost = inputs.speedBoost;
    MoveListener(inputs.listenerStep.dx, inputs.listenerStep.dy);
    // The listener has already moved, so a paused field is sampled at the new place.
    const EarValues ears = inputs.advanceField ? StepAndMeasure(kTickStep) : SampleEars();
    FollowFieldAtEars(ears, inputs.advanceField);
    PublishAudioSnapshot(ears.earLeft, ears.earRight, inputs.volume, inputs.hearing);
    // Last, so the image shows the very field the ears just sampled.
    RenderHeatmap();
}
