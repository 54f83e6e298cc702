/*
 * Drives a node network through its handles by inserting, connecting, querying, disconnecting and
 * erasing nodes, and also checks the string-keyed tables the network gives out. The fixture's add
 * inserts a node holding one letter and hangs it under a parent, and names turns a query's result
 * back into those letters, so an expected "ab" checks both which nodes came back and in what
 * order. That order is the order of insertion, not of connection, so the larger tests can keep a
 * vector of flags by node index as a model and compare it with what the network answers. Other
 * tests race queries against erasure, provoke reported misuse, and use handles whose network is
 * gone.
 */
#include "design/package/infrastructure/network/impl/DataNetwork.h"
#include "support/Reports.h"
#include "support/Threads.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zel::test {
namespace {

using namespace infrastructure;
using namespace infrastructure::descriptor;
using core::storage::network::Network;
using core::storage::network::Table;

// The payload of the nodes built here. Its one letter is what the expectations spell out, so a
// string such as "/ab" stands for three nodes.
struct Named : Node::Data {
    explicit Named(char nName) : nName(nName) {}
    char nName;
};

// An asset-to-resource label that owns nothing: erasing a node leaves the targets it reaches by
// this label alive.
const RelationshipDescriptor kLink = RelationshipDescriptor::userDefined(eAsset, eGeneralResource);
// As a query label this matches ownership and links alike. Given to disconnect together with a
// target's token it takes the links but leaves the ownership in place.
const RelationshipDescriptor kAny{eAny};

// Keeps the order of the list and gives an empty string for an empty list. It reads each node as
// Named, so it suits nodes whose data is bound and was made by add.
std::string names(const NodeList& nodes)
{
    std::string zNames;
    for (const auto& spNode : nodes)
        zNames += spNode->as<Named>()->nName;
    return zNames;
}

class NetworkTest : public testing::Test {
protected:
    // Insertion comes before the connection, as a handle has no token to connect to until its node
    // is in the network. Without a parent the second check passes at once and the node stays
    // unowned, which is how the root itself is made.
    SharedPtr<Node::Handle> add(char nName, const SharedPtr<Node::Handle>& spParent = {},
                                const RelationshipDescriptor& label = kFolderToResource)
    {
        const auto spNode = network->buildNode(makeShared<Named>(nName));
        EXPECT_TRUE(spNode->insert());
        EXPECT_TRUE(!spParent || spParent->connect(spNode, label));
        return spNode;
    }

    Reports reports;
    // Held in an optional so that a test can destroy the network while handles to its nodes live
    // on.
    std::optional<Network> network{makeShared<DataNetwork>()};
    // Must stay declared after the network, because its initialiser calls add, which builds the
    // node there.
    const SharedPtr<Node::Handle> spRoot = add('/');
};

TEST_F(NetworkTest, QueriesGiveEachMatchingNodeOnceInOrderOfInsertion)
{
    const auto spA = add('a', spRoot, kFolderToResource);
    const auto spB = add('b', spRoot, kFolderToFolder);
    const auto spC = add('c', spB, kFolderToResource);
    // Root reaches c by the same label twice, here through the handle and next through the token,
    // yet the queries below list c once.
    spRoot->connect(spC, kLink);
    spRoot->connect(spC->token(), kLink, kBindOnly);
    spRoot->connect(spA, kAssetToThumbnail);
    spA->connect(spC, kLink);

    EXPECT_EQ(names(outNodes(*spRoot, kOwnerToAny)), "ab");
    EXPECT_EQ(names(outNodes(*spRoot, kFolderToResource)), "a");
    EXPECT_EQ(names(outNodes(*spRoot, kLink)), "c");
    // The asset-to-asset pattern is wide enough to match both the thumbnail connection to a and
    // the user-defined link to c.
    EXPECT_EQ(names(outNodes(*spRoot, RelationshipDescriptor::userDefined(eAsset, eAsset))), "ac");
    EXPECT_EQ(names(outNodes(*spRoot, kAny)), "abc");
    // Root was inserted before a, so it comes first, although both reach c by the same label.
    EXPECT_EQ(names(inNodes(*spC, kLink)), "/a");
    EXPECT_EQ(names(inNodes(*spC, kAny)), "/ab");
    EXPECT_EQ(names(inNodes(*spC, kFolderToSegment)), "b") << "the parent answers whatever the label";
    EXPECT_FALSE(parentNode(*spRoot));

    // The set is shared by both calls. The first adds a and returns 1; the second finds a and b,
    // but a is already held, so it returns 1 again and not 2.
    Node::HandleSet nodes;
    EXPECT_EQ(spRoot->outs(nodes, kFolderToResource, kNoBind), 1u);
    EXPECT_EQ(spRoot->outs(nodes, kOwnerToAny, kNoBind), 1u) << "only growth counts";
    // With kNoBind the handles are discovered without their data being fetched.
    EXPECT_FALSE((*nodes.begin())->data());
}

TEST_F(NetworkTest, DisconnectRemovesOnlyWhatItsFilterSelects)
{
    const auto spA = add('a', spRoot);
    const auto spB = add('b', spRoot);
    for (const auto& spTarget : {spA, spB}) {
        spRoot->connect(spTarget, kLink);
        spRoot->connect(spTarget, kAssetToThumbnail);
    }

    // Names both target and label, so a loses its thumbnail connection and keeps its link, while b
    // keeps both.
    spRoot->disconnect(spA->token(), kAssetToThumbnail, kNoBind);
    EXPECT_EQ(names(outNodes(*spRoot, kAssetToThumbnail)), "b");
    EXPECT_EQ(names(outNodes(*spRoot, kLink)), "ab");

    // The token with kAny takes b's link and thumbnail, but b is still owned by root, as the "ab"
    // below shows.
    spRoot->disconnect(spB->token(), kAny, kNoBind);
    EXPECT_EQ(names(outNodes(*spRoot, kLink)), "a");
    EXPECT_EQ(names(outNodes(*spRoot, kOwnerToAny)), "ab");

    // With no target the filter reaches every connection going out of root, ownership included,
    // and the targets lose their incoming side as well.
    spRoot->disconnect(nullptr, kAny, kNoBind);
    EXPECT_EQ(names(outNodes(*spRoot, kAny)), "");
    EXPECT_EQ(names(inNodes(*spA, kAny)), "");
}

TEST_F(NetworkTest, AnEndOfThousandsKeepsItsConnectionsInOrderThroughLinksAndDisconnects)
{
    // Enough connections at one end to fill many blocks of its keys, made and taken in random order, under two labels.
    std::vector<SharedPtr<Node::Handle>> nodes;
    // The letters repeat after 26 nodes, so the comparisons rest on the whole sequence of letters
    // and not on unique names.
    for (int n = 0; n < 3000; ++n)
        nodes.push_back(add(static_cast<char>('a' + n % 26), spRoot));
    std::vector<std::size_t> order(nodes.size());
    for (std::size_t n = 0; n < order.size(); ++n)
        order[n] = n;
    // The fixed seed gives the same shuffles in each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::ranges::shuffle(order, random);
    // Every third node becomes a thumbnail and the others links, 1000 against 2000, so the keys of
    // two labels are interleaved at root's end.
    for (const std::size_t n : order)
        ASSERT_TRUE(spRoot->connect(nodes[n], n % 3 == 0 ? kAssetToThumbnail : kLink));

    // The model of what is still connected, indexed by order of insertion. Walking it from the
    // front gives the string a query should return.
    std::vector<bool> linked(nodes.size(), true);
    std::ranges::shuffle(order, random);
    for (std::size_t nStep = 0; nStep < order.size(); ++nStep) {
        const std::size_t n = order[nStep];
        // One step in four is skipped, so 2250 of the 3000 nodes are cut and 750 stay connected to
        // the end.
        if (nStep % 4 != 0) {
            spRoot->disconnect(nodes[n]->token(), kAny, kNoBind);
            linked[n] = false;
        }
        // Comparing after each step would walk 3000 nodes 3000 times; this compares at steps 0,
        // 500 and so on up to 2500, and at the last one, 2999.
        if (nStep % 500 == 0 || nStep + 1 == order.size()) {
            std::string zLinks;
            std::string zThumbnails;
            for (std::size_t nAt = 0; nAt < nodes.size(); ++nAt)
                if (linked[nAt])
                    (nAt % 3 == 0 ? zThumbnails : zLinks) += nodes[nAt]->as<Named>()->nName;
            ASSERT_EQ(names(outNodes(*spRoot, kLink)), zLinks) << nStep;
            ASSERT_EQ(names(outNodes(*spRoot, kAssetToThumbnail)), zThumbnails) << nStep;
        }
    }
    // Cutting with a token and kAny never took the ownership, so root still owns the full 3000.
    EXPECT_EQ(names(outNodes(*spRoot, kOwnerToAny)).size(), nodes.size());
}

// Ends of as many keys as fill blocks exactly, or one more, made in order and cut from either end or by erasing a node
// while other threads ask for the connections.
TEST_F(NetworkTest, EndsAroundTheSizeOfABlockOfKeysGiveTheirConnectionsWhicheverWayTheyAreCut)
{
    const RelationshipDescriptor labels[] = {kLink, kAssetToThumbnail};
    // The counts lie on, just below and just above multiples of 256; 769, for instance, is three
    // times 256 and one more.
    for (const std::size_t nCount : {255, 256, 257, 512, 513, 769}) {
        // With two labels the keys alternate between them, so 513 keys become 257 under the first
        // and 256 under the second, and the edges fall elsewhere than with one.
        for (const std::size_t nLabels : {1, 2}) {
            SCOPED_TRACE(std::to_string(nCount) + " keys under " + std::to_string(nLabels) + " labels");
            const auto spHub = add('h', spRoot);
            std::vector<SharedPtr<Node::Handle>> nodes;
            for (std::size_t n = 0; n < nCount; ++n) {
                nodes.push_back(add(static_cast<char>('a' + n % 26), spRoot));
                // Both directions are connected, so the hub has nCount outgoing and nCount
                // incoming keys and either side can be cut without the other.
                ASSERT_TRUE(spHub->connect(nodes.back(), labels[n % nLabels]));
                ASSERT_TRUE(nodes.back()->connect(spHub, labels[n % nLabels]));
            }
            // Spells the letters of the nodes still connected under one label. With one label n %
            // 1 is 0 for each node, so label 0 selects them all.
            const auto expected = [&](const std::vector<bool>& linked, std::size_t nLabel) {
                std::string zNames;
                for (std::size_t n = 0; n < nodes.size(); ++n)
                    if (linked[n] && n % nLabels == nLabel)
                        zNames += nodes[n]->as<Named>()->nName;
                return zNames;
            };
            std::vector<bool> outs(nCount, true);
            std::vector<bool> ins(nCount, true);
            for (std::size_t nLabel = 0; nLabel < nLabels; ++nLabel) {
                ASSERT_EQ(names(outNodes(*spHub, labels[nLabel])), expected(outs, nLabel));
                ASSERT_EQ(names(inNodes(*spHub, labels[nLabel])), expected(ins, nLabel));
            }

            // Cut the first, the last and each one at a block's edge, from the hub's end and from the other's.
            for (const std::size_t n :
                 {std::size_t{0}, nCount - 1, std::size_t{127}, std::size_t{128}, std::size_t{255}, std::size_t{256},
                  std::size_t{257}, std::size_t{511}, std::size_t{512}}) {
                // For 255 keys the indices from 255 up do not exist. The last index can also equal
                // a listed one, as 255 does for 256 keys, and the second cut then finds nothing
                // left and changes nothing.
                if (n >= nCount)
                    continue;
                // Even indices are cut at the hub's outgoing side and odd ones from the node
                // towards the hub, so index 128 clears a flag in outs and 127 one in ins.
                if (n % 2 == 0) {
                    spHub->disconnect(nodes[n]->token(), kAny, kNoBind);
                    outs[n] = false;
                } else {
                    nodes[n]->disconnect(spHub->token(), kAny, kNoBind);
                    ins[n] = false;
                }
                for (std::size_t nLabel = 0; nLabel < nLabels; ++nLabel) {
                    ASSERT_EQ(names(outNodes(*spHub, labels[nLabel])), expected(outs, nLabel)) << n;
                    ASSERT_EQ(names(inNodes(*spHub, labels[nLabel])), expected(ins, nLabel)) << n;
                }
            }
            // Then the rest from the back, down to one, and in again.
            for (std::size_t n = nCount; n-- > 1;) {
                // The loop tests n before lowering it, so it runs from nCount - 1 down to 1 and
                // leaves index 0 alone. Nodes cut earlier are simply asked again.
                spHub->disconnect(nodes[n]->token(), kAny, kNoBind);
                outs[n] = false;
            }
            // Index 0 was among the even cuts above, so its flag is down and the hub should have
            // no outgoing connection left.
            ASSERT_EQ(names(outNodes(*spHub, kAny)), outs[0] ? expected(outs, 0) : "");
            for (std::size_t n = 0; n < nCount; ++n) {
                ASSERT_TRUE(spHub->connect(nodes[n], labels[n % nLabels]));
                outs[n] = true;
            }
            ASSERT_EQ(names(outNodes(*spHub, labels[0])), expected(outs, 0));

            // Erase a node of each end, and then the hub, while others ask.
            std::atomic<bool> bDone = false;
            // Thread 0 erases while threads 1 and 2 query. Its checks are EXPECT and not ASSERT on
            // purpose: an early return would leave bDone false and the other two looping for ever.
            onThreads(3, [&](int nThread) {
                if (nThread == 0) {
                    // Steps 0, 97, 194 and so on never hit index 1, whose node thread 2 keeps
                    // asking about.
                    for (std::size_t n = 0; n < nCount; n += 97)
                        EXPECT_TRUE(nodes[n]->erase());
                    EXPECT_TRUE(spHub->erase());
                    bDone = true;
                    return;
                }
                while (!bDone) {
                    const NodeList found = nThread == 1 ? outNodes(*spHub, kAny) : inNodes(*nodes[1], kAny);
                    // What a query sees depends on timing, so an upper bound is checked: at most
                    // nCount connections, and one more for an owner.
                    EXPECT_LE(found.size(), nCount + 1);
                }
            });
            EXPECT_EQ(names(inNodes(*nodes[1], kLink)), "");
            // The survivors are erased because root is shared by all rounds of the outer loops and
            // would otherwise go on collecting their nodes.
            for (const auto& spNode : nodes) {
                if (spNode->isAlive()) {
                    EXPECT_TRUE(spNode->erase());
                }
            }
        }
    }
}

TEST_F(NetworkTest, EraseTakesTheOwnedSubtreeAndNothingThatIsOnlyLinked)
{
    const auto spOwner = add('o', spRoot);
    // The owned chain runs o, c, g, while l hangs beside it under root and is joined to the chain
    // by links alone.
    const auto spGrandchild = add('g', add('c', spOwner));
    const auto spLinked = add('l', spRoot);
    spOwner->connect(spLinked, kLink);
    spLinked->connect(spGrandchild, kLink);
    // An edge from the grandchild back up to its owner closes a ring inside the subtree, which
    // erase has to get through without looping.
    spGrandchild->connect(spOwner, kFolderToFolder);
    // Taken before the erase, since inserting the owner again gives its handle another token.
    const auto spOldToken = spOwner->token();

    EXPECT_TRUE(spOwner->erase());
    EXPECT_EQ(names(outNodes(*spRoot, kAny)), "l");
    EXPECT_EQ(names(outNodes(*spLinked, kAny)), "");
    EXPECT_FALSE(spGrandchild->isAlive());
    // The erased node's handle still holds its data, but the network no longer accepts it as a
    // target.
    EXPECT_EQ(spGrandchild->as<Named>()->nName, 'g');
    EXPECT_FALSE(spRoot->connect(spGrandchild, kLink));

    EXPECT_TRUE(spOwner->insert()) << "the data makes a new node";
    // The new token sorts after that of l, which was inserted later than the first o, so the node
    // moves to the end of the order.
    EXPECT_TRUE(spLinked->token()->less(*spOwner->token()));
    // The old token stays dead and does not lead to the node inserted anew.
    EXPECT_FALSE(network->loadNode(spOldToken)->bind(kBindOnly));
}

TEST_F(NetworkTest, ABoundNodeKeepsItsOwnersDataUntilItUnbinds)
{
    auto spOwner = add('o', spRoot);
    // Watches the owner's data without keeping it alive, so a successful lock proves that
    // something else holds it.
    const WeakPtr<Node::Data> wpOwnerData = spOwner->data();
    // The child is loaded afresh from its token, so it starts unbound and the bind below decides
    // what it holds.
    const auto spChild = network->loadNode(add('c', spOwner)->token());
    spChild->bind(kOwnerToAny);

    spOwner->erase();
    // Drops the test's own hold on the data. From here the bound child is what keeps it, until
    // unbind lets go.
    spOwner.reset();
    EXPECT_TRUE(wpOwnerData.lock());
    spChild->unbind();
    EXPECT_FALSE(wpOwnerData.lock());
}

TEST_F(NetworkTest, BindingAlongACycleEnds)
{
    const auto spA = add('a');
    const auto spB = add('b', spA, kLink);
    spB->connect(spA, kLink);
    // A fresh handle is needed, as the ones from add are bound already. Binding follows the links
    // from a to b and back to a, and has to stop there.
    EXPECT_TRUE(network->loadNode(spA->token())->bind(kLink));
}

TEST_F(NetworkTest, MisuseIsReported)
{
    // Root was bound when the fixture inserted it, so a second insert breaks the condition quoted
    // in the next check.
    EXPECT_FALSE(spRoot->insert());
    EXPECT_TRUE(reports.has(Reports::eError, "_bBound == false, function __func__ returning \"false\""));
    EXPECT_FALSE(network->buildNode({})->insert());
    EXPECT_TRUE(reports.has(Reports::eError, "_spData != 0"));
    EXPECT_FALSE(network->buildNode({})->bind(kBindOnly));
    EXPECT_TRUE(reports.has(Reports::eError, "_spToken != 0"));
    EXPECT_FALSE(network->loadNode(spRoot->token())->erase());
    EXPECT_TRUE(reports.has(Reports::eError, "_bBound == true"));
    EXPECT_FALSE(spRoot->connect(nullptr, kLink, kBindOnly));
    EXPECT_TRUE(reports.has(Reports::eError, "rToken != 0"));
    // A default-made token has the index (size_t)-1, which names no node. This is thrown as a
    // broken precondition, where the cases above report an error and return false.
    EXPECT_TRUE(throws<PreconditionException>([&] { network->loadNode(makeShared<DataNodeToken>())->bind(kBindOnly); },
                                              "_spToken->index() != ((size_t)-1)"));
    // Index 5 is accepted in the table tests below, and 6 is refused.
    EXPECT_TRUE(throws<InvalidParameterException>([&] { network->getTable(6); }));
}

TEST_F(NetworkTest, HandlesOutliveTheNetwork)
{
    // Both handles have to be made while the network exists: one names a node but is unbound, the
    // other has data but was never inserted.
    const auto spUnbound = network->loadNode(spRoot->token());
    const auto spUninserted = network->buildNode(makeShared<Named>('n'));
    network.reset();

    Node::HandleSet nodes;
    // Pairs the verb phrase expected in the report with the operation that provokes it. The two
    // queries return counts, so they are compared with 0 to give false on failure like the rest.
    const std::pair<const char*, std::function<bool()>> operations[] = {
        {"insert node into", [&] { return spUninserted->insert(); }},
        {"bind node from", [&] { return spUnbound->bind(kBindOnly); }},
        {"unbind node from", [&] { return spRoot->unbind(); }},
        {"erase node from", [&] { return spRoot->erase(); }},
        {"connect nodes in", [&] { return spRoot->connect(spUnbound, kLink); }},
        {"disconnect nodes in", [&] { return spRoot->disconnect(nullptr, kAny, kNoBind); }},
        {"discover edges in", [&] { return spRoot->ins(nodes, kAny, kNoBind) > 0; }},
        {"discover edges in", [&] { return spRoot->outs(nodes, kAny, kNoBind) > 0; }}};
    for (const auto& [zVerb, operation] : operations) {
        // Cleared for each operation, so that a message left by the previous one cannot satisfy
        // the checks.
        reports.clear();
        EXPECT_FALSE(operation());
        EXPECT_TRUE(reports.has(Reports::eError, "Failed to acquire shared pointer to network"));
        EXPECT_TRUE(reports.has(Reports::eError, std::string("Attempt to ") + zVerb + " deleted network"));
    }
}

TEST_F(NetworkTest, TablesCompareWholeKeys)
{
    using namespace std::string_view_literals;
    Table& table = network->getTable(5);
    const auto spFirst = spRoot->token();
    const auto spSecond = add('a')->token();

    // The sv suffix keeps the zero byte, giving a key of three characters. Cut at the zero, "k\0a"
    // and "k\0b" would both be "k" and the find below would succeed.
    EXPECT_EQ(table.findOrInsert("k\0a"sv, spFirst), spFirst);
    // The key is taken, so the token stored first comes back and the second is ignored; plain
    // insert, further down, replaces it.
    EXPECT_EQ(table.findOrInsert("k\0a"sv, spSecond), spFirst);
    EXPECT_FALSE(table.find("k\0b"sv));
    // Tables with different indices do not share their keys.
    EXPECT_FALSE(network->getTable(0).find("k\0a"sv));
    table.insert("k\0a"sv, spSecond);
    EXPECT_EQ(table.find("k\0a"sv), spSecond);
    EXPECT_TRUE(table.erase("k\0a"sv));
    EXPECT_FALSE(table.erase("k\0a"sv));
}

// Enough keys for the table to grow several times, and erasures from the middle of its chains.
TEST_F(NetworkTest, TablesKeepEachKeyAsTheyGrowAndShrink)
{
    Table& table = network->getTable(5);
    const auto spFirst = spRoot->token();
    const auto spSecond = add('a')->token();
    // The keys share a long prefix and differ in their last digits.
    const auto key = [](int nKey) { return "/components/c/assets/r" + std::to_string(nKey); };
    constexpr int knKeys = 1000;

    // The empty string is a key like any other and has to survive the growth.
    table.insert("", spFirst);
    for (int nKey = 0; nKey < knKeys; ++nKey)
        table.insert(key(nKey), nKey % 2 ? spSecond : spFirst);
    // Takes 0, 3, 6 and so on up to 999, which is 334 of the 1000 keys.
    for (int nKey = 0; nKey < knKeys; nKey += 3)
        EXPECT_TRUE(table.erase(key(nKey)));

    EXPECT_EQ(table.find(""), spFirst);
    for (int nKey = 0; nKey < knKeys; ++nKey) {
        // Multiples of 3 were erased; of the rest, odd keys hold the second token and even ones
        // the first. So 3 gives null, 4 the first and 5 the second.
        const SharedPtr<Node::Token> spExpected = nKey % 3 == 0 ? nullptr : nKey % 2 ? spSecond : spFirst;
        EXPECT_EQ(table.find(key(nKey)), spExpected) << key(nKey);
    }
}

} // namespace
} // namespace zel::test
