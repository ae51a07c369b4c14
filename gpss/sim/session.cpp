/*
 * Runs a model under commands that arrive while it is going on, and reports as JSON lines. Lines
 * pass from readCommands through CommandInbox, under its mutex, to Session, which the engine calls
 * before a block attempt, after a move and at the end of a clock value. The inbox raises
 * attention_ so that the loop notices new lines; attend() then carries them out between moves,
 * while pause() holds the run inside the callback until a command releases it. Throwing
 * Interrupted out of a callback ends the run early.
 */
#include "session.hpp"

#include "json_writer.hpp"
#include "session_command.hpp"
#include "session_state.hpp"
#include "watch_series.hpp"

#include <algorithm>
#include <istream>
#include <limits>
#include <map>
#include <optional>
#include <ostream>

namespace gpss {

// ---- The inbox -----------------------------------------------------------------------------------

void CommandInbox::post(std::string line)
{
    // Holding the reader here is what bounds the queue: with 1024 lines waiting, the next post
    // sleeps until take() empties it. After disconnect() the line is dropped, as no run will read
    // it.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return lines_.size() < kMaxWaiting || !connected_; });
    if (!connected_)
        return;
    lines_.push_back(std::move(line));
    // The flag is only a hint to look in the inbox. The lines themselves are handed over under the
    // mutex, so relaxed order is enough.
    if (attention_)
        attention_->store(true, std::memory_order_relaxed);
    changed_.notify_all();
}

void CommandInbox::close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    if (attention_)
        attention_->store(true, std::memory_order_relaxed);
    changed_.notify_all();
}

void CommandInbox::connect(std::atomic<bool> *attention)
{
    std::lock_guard lock(mutex_);
    attention_ = attention;
    connected_ = true;
    // The reader may have posted, or reached the end of input, before the run connected. It had no
    // flag to raise then, so it is raised here.
    if (!lines_.empty() || closed_)
        attention_->store(true, std::memory_order_relaxed);
}

void CommandInbox::disconnect()
{
    // Once this returns, the reader can no longer touch the flag, so its owner may be destroyed. A
    // reader asleep in post() wakes, sees connected_ false and returns.
    std::lock_guard lock(mutex_);
    attention_ = nullptr;
    connected_ = false;
    lines_.clear();
    changed_.notify_all();
}

bool CommandInbox::take(std::vector<std::string> &lines, std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    if (wait.count() > 0)
        changed_.wait_for(lock, wait, [&] { return !lines_.empty() || closed_; });
    // Lowered under the lock (a line posted after this raises it again); kept up once the input has
    // ended, so the run sees the end.
    if (attention_)
        attention_->store(closed_, std::memory_order_relaxed);
    lines.assign(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
    lines_.clear();
    changed_.notify_all();
    // If the last line and the close are both here, this call hands over the line and returns
    // true; the next one finds nothing and returns false.
    return !(closed_ && lines.empty());
}

void readCommands(std::istream &in, CommandInbox &inbox)
{
    std::string line;
    char c = 0;
    while (in.get(c)) {
        if (c == '\n') {
            inbox.post(std::move(line));
            line.clear();
        } else if (line.size() <= kMaxCommandLength) {
            // A line is kept up to one character past the limit, 4097 for a limit of 4096, so that
            // parseCommand can tell an overlong line from one of just the allowed length.
            line += c;
        }
    }
    if (!line.empty())
        inbox.post(std::move(line));
    inbox.close();
}

// ---- The session ---------------------------------------------------------------------------------

namespace {

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

class Session final : public RunObserver
{
public:
    Session(const std::string &modelName, CommandInbox &inbox, std::ostream &out,
            const volatile std::sig_atomic_t *stop)
        : modelName_(modelName), inbox_(inbox), out_(out), stop_(stop)
    {
        pauseAt_ = 0; // the run waits for its first command before the first block entry
        // The inbox keeps the address of attention_, a member of the base class. The destructor
        // disconnects before that base goes away, so the reader is not left with a dead pointer.
        inbox_.connect(&attention_);
    }
    ~Session() override { inbox_.disconnect(); }

    bool attached() const { return attachedOnce_; }

    void attach(Engine &engine) override
    {
        engine_ = &engine;
        attachedOnce_ = true;
        const Model &m = engine.model();
        stopAt_.assign(m.blocks.size(), 0);
        // The last block is left out, as in the session and state events, so no stop can be set on
        // it. If two blocks share a line, the later one is found.
        for (std::size_t i = 0; i + 1 < m.blocks.size(); ++i)
            blockAtLine_[m.blocks[i].line] = static_cast<std::int32_t>(i);
        // The callback writes nothing itself: it marks a state as due and raises attention, and
        // attend() writes it the next time the loop calls the session.
        engine.setProgress(
            [this](std::int64_t, std::int64_t) {
                stateDue_ = true;
                attention_.store(true, std::memory_order_relaxed);
            },
            std::chrono::milliseconds(100));
        writeHello(&m);
    }

    void detach() override
    {
        // The last point of every series is where the run ended.
        sample();
        sendSamples(true);
        send(stateEvent(*engine_, nullptr));
        engine_ = nullptr;
    }

    void beforeAttempt(const Xact &x, std::int32_t block) override
    {
        bool resumed = false; // x stopped here and has not entered a block since
        // While holding_ is up the loop calls here at every attempt, so a held transaction is seen
        // again. If x now tries another block, its entry goes; if it tries the same one again, it
        // must not stop there a second time.
        if (holding_) {
            const auto held = held_.find(x.number);
            if (held != held_.end()) {
                if (held->second == block)
                    resumed = true;
                else
                    held_.erase(held);
                holding_ = !held_.empty();
            }
        }
        // The constructor set pauseAt_ to 0, so the first attempt lands here. If 'step 2' follows,
        // pauseAt_ becomes 2 and the run stops at the attempt after the second entry.
        if (!started_) {
            started_ = true;
            pause("start", &x, blocks().at(static_cast<std::size_t>(block)).line);
            return;
        }
        if (attention_.load(std::memory_order_relaxed))
            attend(&x);
        // Tested after attend(), so a stop point set by a command just read counts at once. If a
        // step ends at a stop point, one stop is reported, with reason "stop", and pause() clears
        // the step's target.
        if (stopAt_[static_cast<std::size_t>(block)] != 0 && !resumed) {
            held_[x.number] = block;
            holding_ = true;
            pause("stop", &x, blocks().at(static_cast<std::size_t>(block)).line);
        } else if (stopDue()) {
            pause(pauseReason_, &x, blocks().at(static_cast<std::size_t>(block)).line);
        }
    }

    void afterMove(const Xact &x) override
    {
        const bool alive = x.place != XactPlace::Free;
        // A destroyed transaction makes no further attempt that could remove its entry. Left in
        // held_, it would keep holding_ up and have the loop call the observer at every attempt
        // from then on.
        if (!alive && holding_) {
            held_.erase(x.number);
            holding_ = !held_.empty();
        }
        if (attention_.load(std::memory_order_relaxed))
            attend(alive ? &x : nullptr);
        // A stop due now waits for the next attempt, whichever transaction makes it: the run then
        // stands before the block where the next step goes on.
    }

    void clockDone() override
    {
        // The loop asks for this call only while something is watched. Sampling comes first, so
        // that samples sent by attend() can include the present clock.
        sample();
        if (attention_.load(std::memory_order_relaxed))
            attend(nullptr);
    }

    // Events outside the run: the first one when the model did not compile, and errors.
    void writeHello(const Model *m)
    {
        JsonWriter w;
        w.beginObject()
            .member("event", "session")
            .member("version", kSessionFormatVersion)
            .member("model", modelName_)
            .key("blocks")
            .beginArray();
        for (std::size_t i = 0; m && i + 1 < m->blocks.size(); ++i) {
            const Block &b = m->blocks[i];
            w.beginObject()
                .member("location", static_cast<std::int64_t>(i + 1))
                .member("line", b.line)
                .member("label", b.label)
                .member("type", blockTypeName(b.type))
                .endObject();
        }
        w.endArray().endObject();
        send(w.take());
    }

    void error(std::int64_t line, const std::string &message, const std::string *command = nullptr)
    {
        JsonWriter w;
        w.beginObject().member("event", "error").member("line", line).member("message", message);
        if (command)
            w.member("command", *command);
        w.endObject();
        send(w.take());
    }

private:
    const std::vector<Block> &blocks() const { return engine_->model().blocks; }
    std::uint64_t entries() const { return static_cast<std::uint64_t>(engine_->blockEntries()); }

    void send(const std::string &event)
    {
        // Flushed at once, so the other side sees the event while the run goes on. A failed write
        // is only noted here; the next attend() or the loop in pause() ends the run.
        out_ << event << '\n';
        out_.flush();
        if (!out_) // the reader has gone: end as when the input closes
            outputLost_ = true;
    }

    // Commands that came in while running, and a state that is due.
    // Commands that came in while running, and a state that is due. The commands are carried out in
    // their order; after one that makes the run stop (pause, step 0 further), the rest wait for the stop.
    void attend(const Xact *active)
    {
        fetch(false);
        while (!pending_.empty() && !stopDue()) {
            const std::string line = std::move(pending_.front());
            pending_.pop_front();
            execute(line, active);
        }
        // Commands read before the input ended are carried out first. With none left, the end of
        // input ends the run even if it was not paused.
        if ((pending_.empty() && inputEnded_) || outputLost_)
            throw Interrupted{};
        // take() may have lowered the flag, yet lines remain. Without raising it again they could
        // sit unread until something else calls the session in.
        if (!pending_.empty())
            attention_.store(true, std::memory_order_relaxed);
        if (stateDue_) {
            stateDue_ = false;
            sendSamples(false);
            send(stateEvent(*engine_, active));
        }
    }

    bool stopDue() const { return entries() >= pauseAt_; }

    // Moves the lines waiting in the inbox to pending_; with `wait`, waits a little for one or for the end.
    void fetch(bool wait)
    {
        std::vector<std::string> lines;
        if (!inbox_.take(lines, std::chrono::milliseconds(wait ? 100 : 0)))
            inputEnded_ = true;
        for (std::string &line : lines)
            pending_.push_back(std::move(line));
    }

    // Waits for commands until one lets the run go on.
    void pause(const char *reason, const Xact *active, int line)
    {
        paused_ = true;
        // The reached target is cleared so that it cannot stop the run again; execute() sets a new
        // one if 'step' comes.
        pauseAt_ = kNever;
        sendSamples(false);
        JsonWriter w;
        w.beginObject().member("event", "stopped").member("reason", reason).member("line", line);
        if (active)
            w.member("transaction", active->number);
        else
            w.key("transaction").null();
        w.member("clock", engine_->span().clock);
        send(w.endObject().take());
        send(stateEvent(*engine_, active));
        while (paused_) {
            if (outputLost_)
                throw Interrupted{};
            // Lines already read go first, so the end of input takes effect after the last of
            // them. fetch(true) waits about 100 ms at most, so a signal is soon noticed.
            if (pending_.empty()) {
                // A signal asking the run to end is honoured while paused too.
                if (inputEnded_ || (stop_ && *stop_))
                    throw Interrupted{};
                fetch(true);
                continue;
            }
            const std::string next = std::move(pending_.front());
            pending_.pop_front();
            execute(next, active);
        }
        stateDue_ = false;
        // What came after the command that let the run go on is read at the next attempt.
        if (!pending_.empty() || inputEnded_)
            attention_.store(true, std::memory_order_relaxed);
    }

    void execute(const std::string &line, const Xact *active)
    {
        const SessionCommand c = parseCommand(line);
        const std::string quoted = quotedCommand(line);
        switch (c.kind) {
        case SessionCommand::Kind::Blank:
            break;
        case SessionCommand::Kind::Invalid:
            error(0, c.error, &quoted);
            break;
        case SessionCommand::Kind::Step:
            // The count is cut to the room left below kNever, so the sum cannot wrap. With 40
            // entries made, 'step 3' gives 43.
            pauseAt_ = entries() + std::min<std::uint64_t>(c.count, kNever - entries());
            pauseReason_ = "step";
            paused_ = false;
            break;
        case SessionCommand::Kind::Run:
            pauseAt_ = kNever;
            paused_ = false;
            break;
        case SessionCommand::Kind::Pause:
            // While paused there is nothing to do. While running, a target equal to the present
            // count ends the loop in attend() and stops the run at the next attempt.
            if (!paused_) {
                pauseAt_ = entries();
                pauseReason_ = "pause";
            }
            break;
        case SessionCommand::Kind::Stop:
        case SessionCommand::Kind::Clear: {
            const auto at = blockAtLine_.find(c.line);
            if (at == blockAtLine_.end()) {
                error(0, "в строке " + std::to_string(c.line) + " модели нет блока", &quoted);
                break;
            }
            stopAt_[static_cast<std::size_t>(at->second)] = c.kind == SessionCommand::Kind::Stop ? 1 : 0;
            break;
        }
        case SessionCommand::Kind::Watch: {
            for (const std::string &word : c.words)
                watch(word, quoted);
            // The caller learns which of its words are watched: a refused one had its error above.
            JsonWriter w;
            w.beginObject().member("event", "watching").key("attributes").beginArray();
            bool any = false;
            for (const std::string &word : c.words) {
                if (findWatched(word) != watched_.end()) {
                    w.value(word);
                    any = true;
                }
            }
            if (any)
                send(w.endArray().endObject().take());
            break;
        }
        case SessionCommand::Kind::Unwatch:
            for (const std::string &word : c.words) {
                const auto it = findWatched(word);
                if (it == watched_.end())
                    error(0, "'" + word + "' не наблюдается", &quoted);
                else
                    watched_.erase(it);
            }
            sampling_ = !watched_.empty();
            break;
        case SessionCommand::Kind::Show:
            sendSamples(false);
            send(stateEvent(*engine_, active));
            break;
        case SessionCommand::Kind::Halt:
            throw Interrupted{};
        }
    }

    void watch(const std::string &word, const std::string &quoted)
    {
        if (findWatched(word) != watched_.end())
            return;
        if (watched_.size() >= kMaxWatched) {
            error(0, "наблюдается уже " + std::to_string(kMaxWatched) + " атрибутов", &quoted);
            return;
        }
        std::string why;
        std::optional<WatchSeries> series = resolveWatch(engine_->model(), word, why);
        if (!series) {
            error(0, why, &quoted);
            return;
        }
        watched_.push_back(std::move(*series));
        sampling_ = true;
    }

    // The comparison is exact; it relies on parseCommand having put the words in upper case. The
    // iterator is good until watched_ next changes.
    std::vector<WatchSeries>::iterator findWatched(const std::string &word)
    {
        return std::find_if(watched_.begin(), watched_.end(),
                            [&](const WatchSeries &s) { return s.attribute() == word; });
    }

    // On the hot path of a watched run: once per clock value.
    void sample()
    {
        const std::int64_t clock = engine_->span().clock;
        for (auto it = watched_.begin(); it != watched_.end();) {
            WatchSeries &s = *it;
            // An attribute that can't be read loses its series and gives an error event, but the
            // run goes on. erase() returns the next series, so none is skipped.
            try {
                s.add({clock, engine_->attributeNow(s.family(), s.index())});
                ++it;
            } catch (const RunError &e) {
                error(0, "'" + s.attribute() + "' больше не наблюдается: " + e.what());
                it = watched_.erase(it);
            }
        }
        sampling_ = !watched_.empty();
    }

    void sendSamples(bool flush)
    {
        JsonWriter w;
        w.beginObject().member("event", "sample").key("series").beginArray();
        bool any = false;
        for (WatchSeries &series : watched_) {
            const std::vector<SeriesPoint> points = series.takeNew(flush);
            if (points.empty())
                continue;
            any = true;
            w.beginObject().member("attribute", series.attribute()).key("points").beginArray();
            for (const SeriesPoint &p : points)
                w.beginArray().value(p.time).value(p.value).endArray();
            w.endArray().endObject();
        }
        if (any)
            send(w.endArray().endObject().take());
    }

    static constexpr std::size_t kMaxWatched = 100;

    std::string modelName_;
    // The inbox, the output stream and the stop flag belong to the caller and must outlive the
    // session.
    CommandInbox &inbox_;
    std::ostream &out_;
    const volatile std::sig_atomic_t *stop_;
    Engine *engine_ = nullptr;
    bool attachedOnce_ = false;
    bool paused_ = false;
    bool stateDue_ = false;
    bool outputLost_ = false;
    bool inputEnded_ = false;
    bool started_ = false;
    std::deque<std::string> pending_; // commands read but not carried out yet
    const char *pauseReason_ = "start";
    std::map<std::int64_t, std::int32_t> blockAtLine_;
    std::map<std::int64_t, std::int32_t> held_; // transaction -> the stop point it stopped at
    std::vector<WatchSeries> watched_;          // in the order they were asked for
};

} // namespace

RunResult runSession(std::string_view bytes, const std::string &modelName, CommandInbox &inbox,
                     std::ostream &out, const volatile std::sig_atomic_t *stop)
{
    Session session(modelName, inbox, out, stop);
    RunResult result = runModel(bytes, modelName, {}, stop, &session);
    // If the engine was not attached, attach() did not write the session event. It is written now,
    // so that it still comes before the errors.
    if (!session.attached())
        session.writeHello(nullptr);
    for (const Diagnostic &e : result.errors)
        session.error(e.line, e.message);
    return result;
}

void writeUnreadableSession(const RunResult &result, const std::string &modelName, std::ostream &out)
{
    CommandInbox inbox;
    Session session(modelName, inbox, out, nullptr);
    session.writeHello(nullptr);
    for (const Diagnostic &e : result.errors)
        session.error(e.line, e.message);
}

// Nothing is written here: the caller gets the text without a newline. The event carries either
// the name of the results file or a null with the reason.
std::string finishedEvent(const RunResult &result, const std::string &resultsFile,
                          const std::string &writeFailure)
{
    JsonWriter w;
    w.beginObject()
        .member("event", "finished")
        .member("exitCode", result.exitCode)
        .member("clock", result.clock)
        .member("entries", result.blockEntries);
    if (writeFailure.empty())
        w.member("results", resultsFile);
    else
        w.key("results").null().member("message", writeFailure);
    return w.endObject().take();
}

} // namespace gpss
