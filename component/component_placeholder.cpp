// Replaced by the component framework.
