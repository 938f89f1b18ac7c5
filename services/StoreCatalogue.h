#pragma once
// The ten consumable packs of the in-app store, in the order the store registers them: five of
// coins, then five of gems.

#include <array>
#include <span>
#include <string_view>

#include "state/Constants.h"

namespace com::FarrowTK {

enum class StoreCurrency { Coins, Gems };

struct StorePack {
    std::string_view productId;
    StoreCurrency currency;
    int amount;
};

inline constexpr std::array<StorePack, 10> kStorePacks{{
    {"com.farrowtk.gravemarcharena.shop_coins200_1_99", StoreCurrency::Coins, Constants::IAP_Shop_Coins200_1_99},
    {"com.farrowtk.gravemarcharena.shop_coins440_3_99", StoreCurrency::Coins, Constants::IAP_Shop_Coins440_3_99},
    {"com.farrowtk.gravemarcharena.shop_coins1200_9_99", StoreCurrency::Coins, Constants::IAP_Shop_Coins1200_9_99},
    {"com.farrowtk.gravemarcharena.shop_coins2600_19_99", StoreCurrency::Coins, Constants::IAP_Shop_Coins2600_19_99},
    {"com.farrowtk.gravemarcharena.shop_coins7500_49_99", StoreCurrency::Coins, Constants::IAP_Shop_Coins7500_49_99},
    {"com.farrowtk.gravemarcharena.shop_gems2_1_99", StoreCurrency::Gems, Constants::IAP_Shop_Gems2_1_99},
    {"com.farrowtk.gravemarcharena.shop_gems6_4_99", StoreCurrency::Gems, Constants::IAP_Shop_Gems6_4_99},
    {"com.farrowtk.gravemarcharena.shop_gems18_12_99", StoreCurrency::Gems, Constants::IAP_Shop_Gems18_12_99},
    {"com.farrowtk.gravemarcharena.shop_gems33_22_99", StoreCurrency::Gems, Constants::IAP_Shop_Gems33_22_99},
    {"com.farrowtk.gravemarcharena.shop_gems150_99_99", StoreCurrency::Gems, Constants::IAP_Shop_Gems150_99_99},
}};

// Every pack, for the shops of the preparation screens.
inline constexpr std::span<const StorePack> allStorePacks() { return kStorePacks; }
// The gem packs alone, for the store of the battle scene.
inline constexpr std::span<const StorePack> gemStorePacks() {
    return std::span<const StorePack>(kStorePacks).subspan(5);
}

}  // namespace com::FarrowTK
