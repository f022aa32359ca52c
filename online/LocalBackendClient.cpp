/*
 * Answers each wire call by running the in-process service on the caller's thread, so the
 * completion has already been handed its status and body when Exchange returns.
 */
#include "online/LocalBackendClient.h"

#include "backend/Service.h"

LocalBackendClient::LocalBackendClient(eng::MainThreadQueue& mainThread, backend::Service& service)
    : WireBackendClient(mainThread), service_(service) {}

void LocalBackendClient::Exchange(const std::string& call, std::string body, const std::string& sessionTicket,
                                  Completion done) {
    backend::Response answer = service_.Handle(call, body, sessionTicket);
    WireReply reply;
    reply.httpStatus = answer.status;
    reply.body = std::move(answer.body);
    done(std::move(reply));
}

// Differs from Exchange in carrying no session ticket: the service gets only the call's name and
// its body.
void LocalBackendClient::ExchangeAdmin(const std::string& call, std::string body, Completion done) {
    // The embedded back-end belongs to this game: its owner's operator calls need no key.
    backend::Response answer = service_.Admin(call, body);
    WireReply reply;
    reply.httpStatus = answer.status;
    reply.body = std::move(answer.body);
    done(std::move(reply));
}
