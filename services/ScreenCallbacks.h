#pragma once
// What the services call on the screens. Screens implement these interfaces; the services never
// know the screens' classes, so the layers stay one-way (screens -> services -> state).

namespace com::FarrowTK {

// A screen that receives the outcome of a rewarded video.
class VideoResultReceiver {
public:
    virtual ~VideoResultReceiver() = default;
    virtual void completedVideoSuccess() = 0;
    virtual void completedVideoFail() = 0;
    // Whether results are delivered now (the battle screen: only while its reward offer is open).
    virtual bool acceptsVideoResults() const { return true; }
};

// A screen that sells store packs and shows their result.
class StoreScreen {
public:
    virtual ~StoreScreen() = default;
    virtual void setPostPurchasePlayerCoinsText(int amount) = 0;
    virtual void setPostPurchasePlayerGemsText() = 0;
    virtual void playSoundBuy() = 0;
};

// The battle screen as the in-battle store sees it: its end-of-battle offer and the outcome.
class BattleStoreScreen : public StoreScreen {
public:
    // An end-of-battle offer has been opened (the store's result views show only then).
    virtual bool offerOpen() const = 0;
    // The battle was won: closing the store's success view returns to the double-coins offer,
    // otherwise to the save-coins offer.
    virtual bool battleWon() const = 0;
};

}  // namespace com::FarrowTK
