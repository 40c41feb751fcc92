#pragma once

// The goods feature's front door: registers its screens with the screen router (the goods page,
// goods naming, a member's goods lists, the hottest goods, followed goods, the review composer).
void registerGoodsFeature();
