#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_server_router: one input per game route and sending mode, with
the parameters the game sends on that route. The first byte names the route by its place in the
router's sorted table, so run this again whenever a route comes or goes."""
import base64
import json
import os
import sys

FULL_UPLOAD = {
    "userAvatarIndex": "3", "isReviewed": "1", "isDoneTutorial": "1", "dragCount": "12", "totalDragCount": "340",
    "isBgmOn": "0", "isFxOn": "1", "isVibrationOn": "0", "dailyBonusTime": "349123456", "dailyBonusCount": "2",
    "coinCount": "10", "getCoin": "900", "useCoin": "890", "bestPowerRecord": "21", "bestScoreRecord": "123456.5",
    "currentBestPower": "17", "currentScore": "2048", "nextStartPower": "4", "isNotificationOn": "1",
    "missionData": "[1,0,0,0,0,0,0,2]", "missionComplete": "[0,0,0,0,0,0,0,0]", "missionGoal": "[1,0,0]",
    "puzzleData": "[" + ",".join(str(1 + i % 10) for i in range(40)) + "]",
}
END_BLOCK = {k: FULL_UPLOAD[k] for k in ("dragCount", "totalDragCount", "bestPowerRecord", "bestScoreRecord",
                                         "currentScore", "currentBestPower", "nextStartPower", "puzzleData")}
BOARD = {"bestScore": "1200", "countryCode": "US"}
BLOCK_BOARD = {"bestPower": "11", "countryCode": "KR"}
PROFILE = {"seasonScore": "64", "userAvatarIndex": 2, "userName": "Fuzzer", "countryCode": "US",
           "bestScoreRecord": "2048", "bestPowerRecord": "11", "maxPowerCount": "1"}

ROUTES = {
    "/User/login/": {"loginType": "GUEST", "loginId": "seeddevice1", "platform": "GOOGLE", "deviceId": "seeddevice1",
                     "bundleId": "dev", "appVersion": "1.0.0", "FCMToken": "", "countryCode": "US"},
    "/User/getMyInfo/": {"bestScore": "1200", "countryCode": "US"},
    "/User/setNickName/": {"userName": "Fuzzer"},
    "/User/setAvatarIndex/": {"userAvatarIndex": 4},
    "/User/setLogout/": {"type": "GOOGLE"},
    "/User/deleteUser/": {"deviceId": "fuzzdevice1", "countryCode": "US"},
    "/Coupon/sendCouponCode/": {"deviceId": "fuzzdevice1", "couponCode": "SPRING24"},
    "/User/setCouponCoinLog/": {"couponId": "1", "before": 100, "after": 400},
    "/User/sendReview/": {"star": 5, "review": "c2VjcmV0", "userName": "Fuzzer", "appVersion": "1.0.0", "countryCode": "US"},
    "/User/getLeaderboardSeason/": BOARD,
    "/User/getLeaderboardSeasonTop100/": BOARD,
    "/User/getLeaderboard/": BOARD,
    "/User/getLeaderboardTop100/": BOARD,
    "/User/getLeaderboardLocal/": BOARD,
    "/User/getLeaderboardLocalTop100/": BOARD,
    "/User/getLeaderboardHallOfFame/": BOARD,
    "/User/getLeaderboardBlock/": BLOCK_BOARD,
    "/User/getLeaderboardBlockTop100/": BLOCK_BOARD,
    "/User/getLeaderboardBlockLocal/": BLOCK_BOARD,
    "/User/getLeaderboardBlockLocalTop100/": BLOCK_BOARD,
    "/User/loadUserMailBox/": {},
    "/User/getUserMailBox/": {"mailId": 1},
    "/User/getCommonMailBox/": {"mailId": 1},
    "/User/setLeaderBoardSeason/": {"seasonScore": "0"},
    "/User/setLeaderBoardSeasonLateUpdate/": PROFILE,
    "/User/setUserDataAll/": FULL_UPLOAD,
    "/User/setUserData/": {"key": "IsBgmOn", "data": "0"},
    "/User/setNumberCount/": {"key": "NT5", "data": "7"},
    "/User/setUserCoinData/": {"coinCount": "10", "getCoin": "900", "useCoin": "890"},
    "/User/setUserDataEndBlock/": END_BLOCK,
    "/User/setUserDataEndBlockLateUpdate/": END_BLOCK,
}

RAW, AS_IS, AS_PLAYER = 0, 1, 2


def main(out):
    os.makedirs(out, exist_ok=True)
    for index, path in enumerate(sorted(ROUTES)):
        params = ROUTES[path]
        name = path.strip("/").replace("/", "-")
        text = json.dumps(params, separators=(",", ":"), ensure_ascii=False)
        seeds = {
            "player": bytes([index, AS_PLAYER]) + text.encode(),
            "anonymous": bytes([index, AS_IS]) + json.dumps({"userId": "-1", **params}, separators=(",", ":")).encode(),
            "envelope": bytes([index, RAW]) + base64.b64encode(text.encode()),
        }
        for kind, data in seeds.items():
            with open(os.path.join(out, f"{name}.{kind}"), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "server_router"))
