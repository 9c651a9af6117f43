/*
 * Gathers the folder's registrations behind one call: the same registry is handed to each
 * feature's own function in turn, so a type added to an existing feature needs no change here,
 * while a new feature needs its line.
 */
#include "ads/ads_types.h"

#include "ads/app_open.h"
#include "ads/banners.h"
#include "ads/dialogs.h"
#include "ads/interstitials.h"
#include "ads/rewarded.h"
#include "ads/rv_inter.h"
#include "ads/rv_inter_offer.h"
#include "ads/trovix.h"
#include "engine/registry/type_builder.h"

namespace ads {

// Registers this folder's component and data types with the engine.
void registerAdsTypes(engine::Registry& registry) {
  registerTrovixTypes(registry);
  registerDialogTypes(registry);
  registerInterstitialTypes(registry);
  registerAppOpenTypes(registry);
  registerRewardedTypes(registry);
  registerRVInterTypes(registry);
  registerRVInterOfferTypes(registry);
  registerBannerTypes(registry);
}

}  // namespace ads
