/*
 * Checks the account record's JSON form and AccountStore, which caches the parsed account with the
 * file's modification time. The store reads the file again when that time changes or an earlier
 * read failed. A fake file layer counts time queries, reads and operations made without the lock,
 * and can be told to fail a write, replace, protect, remove or lock. Each test can then show which
 * file work a call did and what the cache holds after a failure. save_if_unchanged and
 * disconnect_kakao build on the same store.
 */
#include "online/account.h"

#include <gtest/gtest.h>

#include "online/fake_account_files.h"

namespace virtak {
namespace {

// Every field differs from its default, so a lost or swapped field changes the result.
Account sample_account() {
  Account a;
  a.nickname = "라이언";
  a.user_id = 4242;
  a.access_token = "acc-1";
  a.refresh_token = "ref-1";
  a.access_expires_at = 1700021599;
  a.refresh_expires_at = 1705184000;
  a.connected_at = 1700000000;
  return a;
}

TEST(AccountJson, CompactInRecordOrderAndBack) {
  const Account a = sample_account();
  // Keys follow the record's field order, with no white space and non-ASCII text kept raw.
  EXPECT_EQ(account_to_json(a),
            "{\"nickname\":\"라이언\",\"user_id\":4242,\"access_token\":\"acc-1\",\"refresh_token\":\"ref-1\","
            "\"access_expires_at\":1700021599,\"refresh_expires_at\":1705184000,\"connected_at\":1700000000}");
  EXPECT_EQ(parse_account_json(account_to_json(a)), a);
}

TEST(AccountJson, ReadingRules) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The reader takes exactly one JSON object, and its integers must be whole and fit a signed
  // 64-bit value. A leading byte-order mark fails, and so does anything but white space after the
  // object.
  const Case cases[] = {
      {R"({"nickname":"a","access_token":"t"})", true},      // missing keys take defaults
      {R"({"nickname":"a","extra":[1,{"x":null}]})", true},  // unknown key skipped whatever it holds
      {"{\"nickname\":\"a\"} \n\t", true},                   // white space after the value
      {R"({"nickname":"a","nickname":"b"})", false},         // a key given twice
      {R"({"nickname":5})", false},                          // text key not a string
      {R"({"user_id":1.5})", false},                         // fraction
      {R"({"user_id":9223372036854775808})", false},         // beyond signed 64 bits
      {R"({"user_id":-9223372036854775808})", true},         // the lowest that fits
      {R"({"connected_at":null})", false},                   // null is no integer
      {R"({"access_expires_at":"1"})", false},               // a number as text
      {R"(["a",1])", false},                                 // not an object
      {R"({"nickname":"a"} x)", false},                      // trailing garbage
      {"\xEF\xBB\xBF{\"nickname\":\"a\"}", false},           // byte-order mark
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_account_json(c.text).has_value(), c.ok) << c.text;
  }
  // Keys left out keep their defaults: zero for times and an empty string for tokens.
  std::optional<Account> partial = parse_account_json(R"({"nickname":"a","user_id":7})");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->connected_at, 0);
  EXPECT_EQ(partial->refresh_token, "");
}

// files is declared before store, so it is built first and destroyed last; store reaches the files
// only through files.io(), so every file operation is counted.
class AccountStoreTest : public ::testing::Test {
 protected:
  test::FakeAccountFiles files;
  AccountStore store{files.io()};
};

TEST_F(AccountStoreTest, NoFileIsOnlyAnAttributeQuery) {
  EXPECT_EQ(store.load(), std::nullopt);
  // Learning that no file exists takes a single time query and no read.
  EXPECT_EQ(files.mtime_queries, 1);
  EXPECT_EQ(files.reads, 0);
}

TEST_F(AccountStoreTest, UnchangedFileIsReadOnce) {
  files.put_account(sample_account());
  EXPECT_EQ(store.load(), sample_account());
  EXPECT_EQ(store.load(), sample_account());
  // The second load sees an unchanged time and answers from the cache, and no operation ran
  // without the lock.
  EXPECT_EQ(files.reads, 1);
  EXPECT_EQ(files.unlocked_ops, 0);
}

TEST_F(AccountStoreTest, AnotherProcessWriteIsPickedUp) {
  files.put_account(sample_account());
  ASSERT_TRUE(store.load());
  Account other = sample_account();
  other.access_token = "from-settings";
  files.put_account(other);
  EXPECT_EQ(store.load(), other);
  // A rewrite by another process is seen as a change, so the file is read a second time.
  EXPECT_EQ(files.reads, 2);
}

TEST_F(AccountStoreTest, DeletedFileEmptiesTheCache) {
  files.put_account(sample_account());
  ASSERT_TRUE(store.load());
  files.erase();
  EXPECT_EQ(store.load(), std::nullopt);
  // A new file at any time is read afresh.
  files.put_account(sample_account());
  EXPECT_EQ(store.load(), sample_account());
}

TEST_F(AccountStoreTest, UnreadableFilesReadAsNoAccountUntilChanged) {
  // The three blobs are bytes that are not sealed, a sealed record with a wrongly typed key, and
  // sealed text that is not JSON.
  const std::string blobs[] = {"garbage", test::fake_seal("{\"nickname\":1}"), test::fake_seal("not json")};
  for (const std::string& blob : blobs) {
    files.put_raw(blob);
    EXPECT_EQ(store.load(), std::nullopt) << blob;
  }
  const int reads = files.reads;
  EXPECT_EQ(store.load(), std::nullopt);
  EXPECT_EQ(files.reads, reads);  // the failure is cached with the file's time
}

TEST_F(AccountStoreTest, SaveThenLoadAnswersFromTheCache) {
  // save fills the cache with what it wrote, so the next load reads nothing, and no temporary file
  // remains.
  store.save(sample_account());
  EXPECT_EQ(files.stored(), sample_account());
  EXPECT_FALSE(files.has(test::FakeAccountFiles::kTemp));
  EXPECT_EQ(store.load(), sample_account());
  EXPECT_EQ(files.reads, 0);
  EXPECT_EQ(files.unlocked_ops, 0);
}

TEST_F(AccountStoreTest, SaveNoneDeletesTheFile) {
  files.put_account(sample_account());
  store.save(std::nullopt);
  EXPECT_EQ(files.raw(), std::nullopt);
  EXPECT_EQ(store.load(), std::nullopt);
  store.save(std::nullopt);  // no file: nothing to report
  EXPECT_EQ(store.load(), std::nullopt);
}

TEST_F(AccountStoreTest, FailedWritesLeaveTheCacheWithWhatTheFileHolds) {
  files.put_account(sample_account());
  ASSERT_EQ(store.load(), sample_account());
  Account next = sample_account();
  next.access_token = "new";
  // Each knob fails one stage of a save in turn. After each failure the file still holds the old
  // account, no temporary file remains, and the cache still matches the file. The single read
  // counted at the end shows the cache was never dropped.
  for (bool* knob : {&files.fail_write, &files.fail_replace, &files.fail_protect, &files.refuse_lock}) {
    *knob = true;
    EXPECT_FALSE(store.save(next));
    *knob = false;
    EXPECT_EQ(files.stored(), sample_account());
    EXPECT_FALSE(files.has(test::FakeAccountFiles::kTemp));
    // Not connected to an account the file does not hold.
    EXPECT_EQ(store.load(), sample_account());
  }
  EXPECT_EQ(files.reads, 1);
}

TEST_F(AccountStoreTest, AFailedFirstWriteLeavesNoAccount) {
  files.fail_write = true;
  // With no earlier file, a failed write leaves neither a file nor a cached account.
  EXPECT_FALSE(store.save(sample_account()));
  EXPECT_EQ(files.raw(), std::nullopt);
  EXPECT_EQ(store.load(), std::nullopt);
}

TEST_F(AccountStoreTest, AFileThatCannotBeRemovedKeepsItsAccount) {
  files.put_account(sample_account());
  ASSERT_EQ(store.load(), sample_account());
  files.fail_remove = true;
  // Deleting fails, so save reports failure, and both the file and the cache keep the account.
  EXPECT_FALSE(store.save(std::nullopt));
  EXPECT_EQ(files.stored(), sample_account());
  EXPECT_EQ(store.load(), sample_account());
}

TEST_F(AccountStoreTest, AFailedReadIsNotAMissingFile) {
  files.put_account(sample_account());
  files.failing_reads = 1;
  EXPECT_EQ(store.load(), std::nullopt);  // nothing known yet
  EXPECT_EQ(store.load(), sample_account());

  // A changed file that cannot be read keeps what was known until it can.
  Account other = sample_account();
  other.nickname = "other";
  files.put_account(other);
  files.failing_reads = 1;
  // The failed read of the changed file returns the account already known; the next load reads the
  // change.
  EXPECT_EQ(store.load(), sample_account());
  EXPECT_EQ(store.load(), other);
}

TEST_F(AccountStoreTest, WithoutTheLockNothingIsTouched) {
  files.put_account(sample_account());
  ASSERT_TRUE(store.load());
  files.refuse_lock = true;
  Account other = sample_account();
  other.nickname = "other";
  files.put_account(other);
  EXPECT_EQ(store.load(), sample_account());  // what it knew
  // Without the lock save changes nothing, so the other process's account stays in the file.
  store.save(std::nullopt);
  EXPECT_EQ(files.stored(), other);
  EXPECT_EQ(files.unlocked_ops, 0);
}

TEST_F(AccountStoreTest, RefreshIsWrittenOnlyOverTheAccountItCameFrom) {
  const Account from = sample_account();
  Account refreshed = from;
  refreshed.access_token = "acc-2";
  Account reconnected = from;
  reconnected.nickname = "새 계정";
  reconnected.access_token = "acc-new";

  files.put_account(from);
  // save_if_unchanged writes the second account only when the file still holds the first, and
  // returns what the file holds afterwards.
  EXPECT_EQ(store.save_if_unchanged(from, refreshed), refreshed);
  EXPECT_EQ(files.stored(), refreshed);

  // The settings process connected another account meanwhile: it stays.
  files.put_account(reconnected);
  // The file holds an account other than the expected one, so nothing is written and that account
  // is returned.
  EXPECT_EQ(store.save_if_unchanged(refreshed, refreshed), reconnected);
  EXPECT_EQ(files.stored(), reconnected);
  EXPECT_EQ(store.load(), reconnected);

  // Disconnected meanwhile: the account does not come back.
  files.erase();
  // With no file, the refreshed account is not written and no account is returned.
  EXPECT_EQ(store.save_if_unchanged(reconnected, refreshed), std::nullopt);
  EXPECT_EQ(files.raw(), std::nullopt);
  EXPECT_EQ(store.load(), std::nullopt);
  EXPECT_EQ(files.unlocked_ops, 0);
}

TEST_F(AccountStoreTest, DisconnectDeletesThenUnlinksWithTheToken) {
  struct Sent {
    std::string method, address, body;
    HttpHeaders headers;
  };
  std::vector<Sent> sent;
  // Records each request and answers with an error result, as if no network were reachable.
  HttpCall offline = [&](std::string_view m, std::string_view a, const HttpHeaders& h, std::string_view b) {
    sent.push_back({std::string(m), std::string(a), std::string(b), h});
    return HttpResult(std::string("no network"));
  };
  files.put_account(sample_account());
  // The request fails, yet the file is already gone.
  disconnect_kakao(store, offline, "https://kapi.example");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].address, "https://kapi.example/v1/user/unlink");
  EXPECT_EQ(sent[0].body, "");
  EXPECT_EQ(sent[0].headers,
            (HttpHeaders{{"Authorization", "Bearer acc-1"}, {"Content-Type", "application/x-www-form-urlencoded"}}));
  EXPECT_EQ(files.raw(), std::nullopt);

  // No token: no request, the file still goes.
  Account tokenless = sample_account();
  tokenless.access_token.clear();
  files.put_account(tokenless);
  disconnect_kakao(store, offline, "https://kapi.example");
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(files.raw(), std::nullopt);

  // A file that cannot be removed keeps its account, and Kakao keeps it too.
  files.put_account(sample_account());
  files.fail_remove = true;
  disconnect_kakao(store, offline, "https://kapi.example");
  // The file is removed before any request is sent, so when removal fails no request goes out.
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(store.load(), sample_account());
}

}  // namespace
}  // namespace virtak
