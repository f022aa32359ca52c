// The HTTP face of the service: routes, headers, limits.

#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "backend/HttpServer.h"
#include "backend/Service.h"
#include "tests/backend/BackendTestSupport.h"

using json = nlohmann::json;

namespace {

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend::ServiceSettings s;
        s.contentDir = backendtest::SeedDir();
        service = std::make_unique<backend::Service>(s);
        backend::HttpServerSettings h;
        h.maxRequestBytes = 4096;
        h.threads = 4;
        server = std::make_unique<backend::HttpServer>(*service, h);
        ASSERT_TRUE(server->Start());
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
    }

    httplib::Result Post(const std::string& call, const std::string& body, httplib::Headers headers = {},
                         const char* type = "application/json") {
        return client->Post(("/Client/" + call).c_str(), headers, body, type);
    }

    std::unique_ptr<backend::Service> service;
    std::unique_ptr<backend::HttpServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(HttpServerTest, ServesCallsInTheWireFormat) {
    auto login = Post("LoginWithAndroidDeviceID", R"({"TitleId":"CATWALK","AndroidDeviceId":"d","CreateAccount":true})");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);
    EXPECT_EQ(login->get_header_value("Content-Type"), "application/json");
    std::string ticket = json::parse(login->body)["data"]["SessionTicket"];
    auto data = Post("GetTitleData", R"({"Keys":["Greeting"]})", {{"X-Authorization", ticket}},
                     "application/json; charset=utf-8");
    ASSERT_TRUE(data);
    EXPECT_EQ(json::parse(data->body)["data"]["Data"], json({{"Greeting", "hello"}}));
}

TEST_F(HttpServerTest, AnswersEveryRefusalInTheErrorEnvelope) {
    std::string big(5000, ' ');
    big[0] = '{';
    big.back() = '}';
    struct Case {
        const char* name;
        httplib::Result result;
        int status;
        const char* error;
    };
    Case cases[] = {
        {"wrong content type", Post("GetTitleData", "{}", {}, "text/plain"), 400, "InvalidContentType"},
        {"unknown call", Post("Nothing", "{}"), 404, "InvalidAPIEndpoint"},
        {"other path", client->Post("/Server/GetTitleData", "{}", "application/json"), 404, "InvalidAPIEndpoint"},
        {"GET", client->Get("/Client/GetTitleData"), 404, "InvalidAPIEndpoint"},
        {"body too large", Post("GetTitleData", big), 413, "BodyTooLarge"},
        {"no ticket", Post("GetTitleData", "{}"), 401, "NotAuthenticated"},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(c.result) << c.name;
        EXPECT_EQ(c.result->status, c.status) << c.name;
        json body = json::parse(c.result->body, nullptr, false);
        EXPECT_EQ(body["code"], c.status) << c.name;
        EXPECT_EQ(body["error"], c.error) << c.name;
    }
}

TEST_F(HttpServerTest, CanReportErrorsAsSuccess) {
    auto r = Post("GetTitleData", "{}", {{"X-ReportErrorAsSuccess", "true"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    json body = json::parse(r->body);
    EXPECT_EQ(body["code"], 401);
    EXPECT_EQ(body["error"], "NotAuthenticated");
}

TEST_F(HttpServerTest, StopsServing) {
    EXPECT_GT(server->Port(), 0);
    EXPECT_TRUE(server->IsRunning());
    server->Stop();
    EXPECT_FALSE(client->Post("/Client/GetTitleData", "{}", "application/json"));
}

}  // namespace
