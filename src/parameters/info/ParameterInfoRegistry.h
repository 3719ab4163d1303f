// Per-port forest of parameter-information nodes, filled at start and read by the
// exports, the XML writer and the limit updaters.
#pragma once

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "veko/fg_types.h"

namespace veko {

class ParameterInfoRegistry {
public:
    explicit ParameterInfoRegistry(int32_t portCount);
    ~ParameterInfoRegistry();
    ParameterInfoRegistry(const ParameterInfoRegistry&) = delete;
    ParameterInfoRegistry& operator=(const ParameterInfoRegistry&) = delete;

    int32_t portCount() const { return portCount_; }

    // Builders: each copies its texts and returns the new node, or null without creating
    // anything for a port out of range or finished, a missing parent or a parent that is
    // not a category of the same port. Every parameter builder ends with the common tail
    // (access, visibility, exported, unit or null, SDK id, port).
    ParameterInfoNode* addCategory(int32_t port, ParameterInfoNode* parent, const char* name);
    ParameterInfoNode* addIntParameter(ParameterInfoNode* parent, const char* name, const char* sdkName,
                                       int32_t minimum, int32_t maximum, int32_t increment, int32_t access,
                                       int32_t visibility, int32_t exported, const char* unit, int32_t id,
                                       int32_t port);
    ParameterInfoNode* addSignedIntParameter(ParameterInfoNode* parent, const char* name, const char* sdkName,
                                             int32_t minimum, int32_t maximum, int32_t increment, int32_t access,
                                             int32_t visibility, int32_t exported, const char* unit, int32_t id,
                                             int32_t port);
    ParameterInfoNode* addUInt64Parameter(ParameterInfoNode* parent, const char* name, const char* sdkName,
                                          uint64_t minimum, uint64_t maximum, uint64_t increment, int32_t access,
                                          int32_t visibility, int32_t exported, const char* unit, int32_t id,
                                          int32_t port);
    ParameterInfoNode* addType12Parameter(ParameterInfoNode* parent, const char* name, const char* sdkName,
                                          uint64_t first, uint64_t second, uint64_t third, int32_t access,
                                          int32_t visibility, int32_t exported, const char* unit, int32_t id,
                                          int32_t port);
    ParameterInfoNode* addDoubleParameter(ParameterInfoNode* parent, const char* name, const char* sdkName,
                                          double minimum, double maximum, double increment, int32_t access,
                                          int32_t visibility, int32_t exported, const char* unit, int32_t id,
                                          int32_t port);
    // The entries start empty (null texts, value 0); fill them with setEnumEntry.
    ParameterInfoNode* addEnumParameter(ParameterInfoNode* parent, const char* name, const char* sdkName,
                                        int32_t entryCount, int32_t access, int32_t visibility, int32_t exported,
                                        const char* unit, int32_t id, int32_t port);
    ParameterInfoNode* addStringParameter(ParameterInfoNode* parent, const char* name, const char* sdkName,
                                          const char* filter, int32_t access, int32_t visibility, int32_t exported,
                                          const char* unit, int32_t id, int32_t port);
    ParameterInfoNode* addIntArrayParameter(ParameterInfoNode* parent, const char* name, const char* sdkName,
                                            int32_t elementCount, int32_t minimum, int32_t maximum, int32_t access,
                                            int32_t visibility, int32_t exported, const char* unit, int32_t id,
                                            int32_t port);
    ParameterInfoNode* addType13Parameter(ParameterInfoNode* parent, const char* name, const char* sdkName,
                                          int32_t elementCount, int32_t minimum, int32_t maximum, int32_t access,
                                          int32_t visibility, int32_t exported, const char* unit, int32_t id,
                                          int32_t port);
    ParameterInfoNode* addDoubleArrayParameter(ParameterInfoNode* parent, const char* name, const char* sdkName,
                                               int32_t elementCount, double minimum, double maximum, int32_t access,
                                               int32_t visibility, int32_t exported, const char* unit, int32_t id,
                                               int32_t port);

    // 0; -500 when the name cannot be stored; -2070 for an index outside the node's
    // entries or a node that is not an enumeration.
    int32_t setEnumEntry(ParameterInfoNode* node, int32_t index, const char* name, int32_t value,
                         const char* symbol);

    // Gives a category an SDK name of its own (a copy, released with the node).
    void setCategorySdkName(ParameterInfoNode* category, const char* sdkName);

    // The port's newest root category, or null (no root, or port out of range).
    ParameterInfoNode* rootNode(int32_t port) const;
    // Null for a port out of range; the port's newest root for a null node; else the node's next.
    ParameterInfoNode* nextNode(const ParameterInfoNode* node, int32_t port) const;
    void setPortFinished(int32_t port);
    void resetPort(int32_t port);

    // Changes after start (set path, limit updaters, design metadata). They take the
    // registry's lock, which the XML writer holds while it reads, so a reader never sees a
    // half-written value. A null node or a node of another kind is left alone (false).
    bool setAccess(ParameterInfoNode* node, int32_t access);
    bool setIntMinimum(ParameterInfoNode* node, int32_t minimum);  // types 1 and 11
    bool setIntMaximum(ParameterInfoNode* node, int32_t maximum);  // types 1 and 11
    bool setDoubleMaximum(ParameterInfoNode* node, double maximum);  // type 6

    // Held by readers that walk the nodes while set calls may change them.
    std::shared_lock<std::shared_mutex> readLock() const { return std::shared_lock(mutex_); }

private:
    // The common tail of every parameter builder.
    struct CommonTail {
        int32_t access;
        int32_t visibility;
        int32_t exported;
        const char* unit;
        int32_t id;
        int32_t port;
    };

    bool acceptsNodes(int32_t port) const;
    // Creates, fills (type part) and attaches a parameter node under the lock.
    template <typename Fill>
    ParameterInfoNode* createParameter(int32_t type, ParameterInfoNode* parent, const char* name,
                                       const char* sdkName, const CommonTail& tail, Fill fill);
    static void attach(ParameterInfoNode* parent, ParameterInfoNode* child);
    static void release(ParameterInfoNode* node);
    void releasePort(size_t port);

    int32_t portCount_;
    std::vector<ParameterInfoNode*> roots_;
    std::vector<std::vector<ParameterInfoNode*>> nodes_;  // owns the nodes, creation order
    std::vector<bool> finished_;
    mutable std::shared_mutex mutex_;
};

}  // namespace veko
