#include "net/NetworkHelper.h"

namespace chainly {

NetworkHelper& NetworkHelper::Instance()
{
    static NetworkHelper helper;
    return helper;
}

void NetworkHelper::SetUserData(std::string_view key, std::string_view data)
{
    reports.push_back({ "SetUserData", std::string(key), std::string(data) });
}

void NetworkHelper::SetUserCoinData()
{
    reports.push_back({ "SetUserCoinData", {}, {} });
}

void NetworkHelper::SetNumberCount(std::string_view key, std::string_view data)
{
    reports.push_back({ "SetNumberCount", std::string(key), std::string(data) });
}

}
