-- wrk script: the game's calls to its back-end in the proportions of play (a level's start and
-- end events, its Coinz and followers, the save, version checks, the inventory and the boards).
--   wrk -c 64 -d 10s --latency -s bench/backend/mix.lua http://127.0.0.1:PORT -- TICKETS_FILE [board]
-- TICKETS_FILE holds one session ticket per line (bench_backend_load seed writes it);
-- "board" sends GetLeaderboardAroundPlayer only, "reads" and "writes" only the calls of that kind.

local tickets = {}
local only = nil
local writes = {WritePlayerEvent = true, AddUserVirtualCurrency = true, UpdatePlayerStatistics = true, UpdateUserData = true}

local calls = {
  {20, "WritePlayerEvent", function()
    return '{"EventName":"player_won_level","Body":{"Location":"PARIS","Level":' .. math.random(0, 6) ..
      ',"GameMode":"ONECITY","Coinz":' .. math.random(0, 400) .. '}}'
  end},
  {15, "AddUserVirtualCurrency", function()
    return '{"VirtualCurrency":"CZ","Amount":' .. math.random(1, 500) .. '}'
  end},
  {15, "UpdatePlayerStatistics", function()
    return '{"Statistics":[{"StatisticName":"Followers","Value":' .. math.random(0, 1000000) .. '}]}'
  end},
  {10, "UpdateUserData", function()
    return '{"Data":{"GameOpenedCount":"' .. math.random(1, 99) .. '","DidCharSelect":"True",' ..
      '"GotLinkGoogleReward":"False","GotLinkFacebookReward":"False","Followers":"' .. math.random(0, 1000000) ..
      '","WorldTourHighScore":"0","WorldTourUnlocked":"False"}}'
  end},
  {10, "GetTitleData", function() return '{"Keys":["TitleDataVersion"]}' end},
  {10, "GetUserInventory", function() return '{}' end},
  {10, "GetLeaderboardAroundPlayer", function() return '{"StatisticName":"Followers","MaxResultsCount":20}' end},
  {5, "GetPlayerStatistics", function() return '{}' end},
  {5, "GetUserData", function() return '{}' end},
}

local total = 0

function init(args)
  for line in io.lines(args[1]) do
    if #line > 0 then tickets[#tickets + 1] = line end
  end
  if args[2] == "board" then only = "GetLeaderboardAroundPlayer" end
  if args[2] == "reads" or args[2] == "writes" then
    local kept = {}
    for _, c in ipairs(calls) do
      if (writes[c[2]] == true) == (args[2] == "writes") then kept[#kept + 1] = c end
    end
    calls = kept
  end
  for _, c in ipairs(calls) do total = total + c[1] end
  math.randomseed(os.time() + math.floor(os.clock() * 1000000))
end

local function pick()
  if only then
    for _, c in ipairs(calls) do if c[2] == only then return c end end
  end
  local r = math.random(total)
  for _, c in ipairs(calls) do
    r = r - c[1]
    if r <= 0 then return c end
  end
  return calls[1]
end

function request()
  local c = pick()
  local headers = {["Content-Type"] = "application/json", ["X-Authorization"] = tickets[math.random(#tickets)]}
  return wrk.format("POST", "/Client/" .. c[2], headers, c[3]())
end
