#pragma once
// The unit kinds as figures: each kind's silhouette, colours and what it carries, and the pose its
// picture on the screens shows. The soldiers wear the blues and teals of the player's side; the
// dead are sickly greens, browns, purples and reds, never blue.

#include "engine/window/Looks.h"

namespace app {

// Fills in the figure of every unit kind (by the renderer's mesh name) and the picture of every
// kind (by the same name).
void addFigureLooks(engine::Looks& looks);

}  // namespace app
