// How an answer is read from the bytes of its connection: the same whether they come at once
// or one by one.

#include <gmock/gmock.h>

#include "Taldorix/Market/HttpExchange.h"

using qv::market::HttpAnswerReader;
using State = HttpAnswerReader::State;

namespace {

// Small limits keep the oversize cases short: a body may have 16 bytes and a head 128.
constexpr qsizetype bodyLimit = 16;
constexpr qsizetype headLimit = 128;

// One answer's bytes, whether the peer closes after them, and the state the reader must reach;
// status and body are checked only when that state is complete.
struct Case {
    const char* name;
    QByteArray bytes;
    bool closed;  // the peer ends the connection after the bytes
    State state;
    int status = 200;
    QByteArray body = {};
};

const QByteArray ok = "HTTP/1.1 200 OK\r\n";
const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";

// Worked limits: Content-Length 17 and chunk size 11 (hex, so 17) pass the 16-byte body limit; two
// chunks declared as 9 make 18; the padded head is 17 + 11 + 128 = 156 bytes against 128.
const Case cases[] = {
    {"by length", ok + "Content-Length: 5\r\n\r\nhello", false, State::complete, 200, "hello"},
    {"by length, bytes after it ignored", ok + "Content-Length: 2\r\n\r\nhello", false, State::complete, 200, "he"},
    {"by length, empty", ok + "Content-Length: 0\r\n\r\n", false, State::complete},
    {"by length, cut by the close", ok + "Content-Length: 9\r\n\r\nhello", true, State::body},
    {"chunked", chunked + "5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n", false, State::complete, 200,
     "hello world"},
    {"chunked, cut before the last chunk", chunked + "5\r\nhello\r\n", true, State::body},
    {"until the close, still open", ok + "\r\nhello", false, State::body},
    {"until the close", ok + "\r\nhello", true, State::complete, 200, "hello"},
    {"lines ended by LF alone", "HTTP/1.1 200 OK\nContent-Length: 2\n\nhi", false, State::complete, 200, "hi"},
    {"a refusal is whole at its head", "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 7\r\nContent-Length: 99\r\n\r\n",
     false, State::complete, 503},
    {"an interim answer is skipped", "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok", false,
     State::complete, 200, "ok"},
    {"head cut by the close", ok + "Content-Le", true, State::head},
    {"nothing before the close", "", true, State::head},
    {"not HTTP/1", "HTTP/2 200\r\n\r\n", false, State::broken},
    {"not a status line", "garbage\r\n\r\n", false, State::broken},
    {"a two-digit status", "HTTP/1.1 20 OK\r\n\r\n", false, State::broken},
    {"a header without a colon", ok + "NoColon\r\n\r\n", false, State::broken},
    {"a folded header", ok + "A: b\r\n c: d\r\n\r\n", false, State::broken},
    {"lengths that differ", ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc", false, State::broken},
    {"a length that is not a number", ok + "Content-Length: -1\r\n\r\n", false, State::broken},
    {"a coding not asked for", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n", false, State::broken},
    {"a chunk size that is not hex", chunked + "zz\r\nhello\r\n", false, State::broken},
    {"a chunk without its line end", chunked + "2\r\nhiX\r\n", false, State::broken},
    {"a head over its limit", ok + "X-Padding: " + QByteArray(headLimit, 'x'), false, State::broken},
    {"a declared length over the limit", ok + "Content-Length: 17\r\n\r\n", false, State::oversized},
    {"a huge declared length", ok + "Content-Length: 99999999999999999999999\r\n\r\n", false, State::oversized},
    {"a body over the limit until the close", ok + "\r\n" + QByteArray(bodyLimit + 1, 'x'), false, State::oversized},
    {"a chunk over the limit", chunked + "11\r\n", false, State::oversized},
    {"chunks over the limit together", chunked + "9\r\n123456789\r\n9\r\n12345678", false, State::oversized},
};

// What a read ends with: the reader's state and the status and body that take() hands back.
struct Outcome {
    State state;
    int status;
    QByteArray body;
};

// Feeds the case's bytes in slices of at most piece bytes, then signals the close if the case has
// one, so each case can be checked however its bytes are split.
Outcome read(const Case& c, qsizetype piece) {
    HttpAnswerReader reader(bodyLimit, headLimit);
    // The last slice is shorter when piece does not divide the length; min keeps it inside the
    // bytes.
    for (qsizetype at = 0; at < c.bytes.size(); at += piece) reader.feed(QByteArrayView(c.bytes).sliced(at, std::min(piece, c.bytes.size() - at)));
    if (c.closed) reader.close();
    const State state = reader.state();
    // take() is called in every state; its status and body are compared only for complete answers.
    auto answer = reader.take();
    return {state, answer.status, answer.body};
}

}  // namespace

TEST(HttpAnswerReader, ReadsAnAnswerByItsFramingWhicheverWayItsBytesArrive) {
    for (const Case& c : cases) {
        // size + 1 delivers everything in one feed, 1 gives one byte at a time, and 7 gives uneven
        // slices that split lines and chunk sizes.
        for (qsizetype piece : {c.bytes.size() + 1, qsizetype(1), qsizetype(7)}) {
            SCOPED_TRACE(std::string(c.name) + ", in pieces of " + std::to_string(piece));
            const Outcome outcome = read(c, piece);
            EXPECT_EQ(outcome.state, c.state);
            if (c.state != State::complete) continue;
            EXPECT_EQ(outcome.status, c.status);
            EXPECT_EQ(outcome.body, c.body);
        }
    }
}

TEST(HttpAnswerReader, KeepsTheHeadersOfARefusal) {
    // Built with the body limit alone, leaving the head limit to its default.
    HttpAnswerReader reader(bodyLimit);
    ASSERT_EQ(reader.feed("HTTP/1.1 429 Too Many Requests\r\nretry-after:  30 \r\n\r\n"), State::complete);
    const auto answer = reader.take();
    EXPECT_EQ(answer.status, 429);
    // Header lookup ignores the name's case and trims the value: " 30 " comes back as 30, and an
    // absent header gives nullopt.
    EXPECT_EQ(answer.header("Retry-After"), QByteArray("30"));
    EXPECT_EQ(answer.header("Content-Length"), std::nullopt);
}
