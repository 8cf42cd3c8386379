-- A game screen's side of the server road: compose and sign messages, send them through the request
-- manager, read the answers when a later frame delivers them. Globals from the test: ECHO_URL, ANSWER_URL,
-- MISSING_URL, SIGN_KEY. onResponse is what the scene's network handler does with each delivery.

local W = RkDataLogic.CNetWriter
local writer = W:getInstance()
local manager = RkDataLogic.CDataRequest:Instance()

local function decode(text)
    return (text:gsub("%%(%x%x)", function(hex) return string.char(tonumber(hex, 16)) end))
end

-- One message to the given base URL, sent asynchronously under id.
local function send(baseUrl, id, target, param)
    W:setUrl(baseUrl)
    writer:writeInt32("level", 3)
    writer:writeString("nick", "a b&c")
    writer:writeInt64("gold", RkDataLogic.CInt64(5) - 7)
    local url = writer:generatePostData()
    W:resetData()
    return url, manager:AsyncExecRequest(target, url, id, param)
end

W:setSessionID("s-1")
W:setUserID(RkDataLogic.CInt64(1234567))

screen = RkDataLogic.CLuaString("screen")
markerContext = md5()
marker = markerContext:Digest()
sentUrl, handle = send(ECHO_URL, 1, screen, marker)
expect(tolua.type(handle), "DWORD", "request handle")
send(ANSWER_URL, 2, nil, nil)
send(MISSING_URL, 3, nil, nil)
delivered = {}

local checks = {}

-- The server saw exactly the URL the writer built, signed over the message and the key.
checks[1] = function(status, accepted, body, target, param)
    expect(status, 2, "echo status")
    expect(target, screen, "target")
    expect(param, marker, "parameter")
    expect(sentUrl:sub(-#body), body, "path the server received")
    local message, sign = decode(body:match("%?d=(.*)$")):match("^(.*)&sign=(%x+)$")
    expect(message:match("^MsgId=%d+&Sid=s%-1&Uid=1234567&St=[^&]*(&.*)$"), "&level=3&nick=a%20b%26c&gold=-2",
           "message")
    expect(sign, MD5String(message .. SIGN_KEY), "signature")
end

-- The answer's nested records, read as the scene's handler reads them; unread rest is skipped.
checks[2] = function(status, accepted)
    expect(status, 2, "answer status")
    expect(accepted, true, "answer accepted")
    local reader = RkDataLogic.CNetReader:getInstance()
    expect(reader:getResult() .. "/" .. reader:getRmId() .. "/" .. reader:getActionID(), "1/2/77", "header")
    expect(reader:getErrMsg():getCString(), "", "error message")
    serverTime = reader:getStrStime():getCString()
    items = {}
    for i = 1, reader:getInt() do
        expect(reader:recordBegin(), true, "item record " .. i)
        local item = {id = reader:getInt()}
        local name = RkDataLogic.CLuaString("")
        reader:getString(name, reader:getInt())
        item.name = name:getCString()
        if reader:recordBegin() then
            item.gold = reader:getCInt64():str()
            item.rate = reader:getFloat()
            item.flag = reader:getBYTE()
        end
        reader:recordEnd()
        reader:recordEnd()
        items[i] = item
    end
    tail = reader:getWord()
end

checks[3] = function(status, accepted)
    expect(status, 404, "missing page status")
    expect(accepted, false, "missing page")
end

function onResponse(id, status, accepted, body, target, param)
    checks[id](status, accepted, body, target, param)
    delivered[#delivered + 1] = id
end

-- After the answers: the server time of the answer opens the next message.
function nextMessageTime()
    W:setUrl("")
    local url = writer:generatePostData()
    W:resetData()
    return decode(url:match("%?d=(.*)$")):match("&St=([^&]*)")
end
