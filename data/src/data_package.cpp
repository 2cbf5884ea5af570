// The data package: REST client core, interceptors, failover and endpoint catalog, local stores,
// API services, data sources, repositories, JSON models and mappers.
