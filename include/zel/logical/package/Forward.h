/*
 * Declares classes by name only, which suffices for pointers and references; calling their members
 * needs the full definitions.
 */
#pragma once

namespace zel::logical::datasource {
class DataSourceSet;
class IDataSource;
} // namespace zel::logical::datasource

namespace zel::logical::package {
class Folder;
class Part;
class Relationship;
class RelationshipContainer;
class RelationshipSource;
class Root;
class RootProperties;
} // namespace zel::logical::package
