/*
 * Builds both layers under the stage's root and passes unclaimed back keys to the scenes.
 */
#include "ui/UiLayers.h"

#include "engine/Stage.h"

namespace chainly {

UiLayers::UiLayers(Stage& stage)
    : m_scenes(stage, stage.Root())
    , m_popups(stage, stage.Root(), m_backKeys)
{
    m_backKeys.Install(stage);
    m_backKeys.onUnclaimed = [this] { m_scenes.OnBackKey(); };
}

}
