#pragma once
// The stored player profile: one compact JSON document under the stored key "PlayerData",
// members in declaration order, e.g.
//   {"ID":"","name":"","VIP":false,"DeviceID":"unknown","LoginActive":false,"AvatarIndex":"0"}
// A member missing from a stored document leaves its field empty (or false).
#include <string>

namespace riderduel {

struct PlayerData {
    std::string ID;
    std::string name;
    bool VIP = false;
    std::string DeviceID;
    bool LoginActive = false;
    std::string AvatarIndex;

    template <class V>
    void fields(V& v) {
        v("ID", ID);
        v("name", name);
        v("VIP", VIP);
        v("DeviceID", DeviceID);
        v("LoginActive", LoginActive);
        v("AvatarIndex", AvatarIndex);
    }
};

}  // namespace riderduel
