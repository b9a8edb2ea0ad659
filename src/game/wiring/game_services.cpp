/*
 * Builds the scene's shared services from the platform's parts, with a silent audio device made
 * only when the platform passes none.
 */
#include "game/wiring/game_services.h"

namespace quorvale::game {

// The bundle comes last because it takes the other services, with shop filling two of its places.
GameServices::GameServices(Platform platform, economy::GlobalResource& banks,
                           const progression::TutorialContent& tutorialContent)
    : silentAudio(platform.audio == nullptr ? std::make_unique<SilentAudio>() : nullptr),
      analytics(platform.store),
      toasts(platform.frameLoop, platform.localization),
      alerts(platform.localization, platform.tweens),
      sounds(platform.store, platform.audio != nullptr ? *platform.audio : *silentAudio),
      tutorials({platform.store, platform.frameLoop, platform.tweens}, analytics, tutorialContent),
      shop(monetisation::ShopView::Early{banks, alerts, analytics, sounds}),
      bundle{analytics, toasts, sounds, tutorials, shop, shop} {}

}  // namespace quorvale::game
