; Never draws: one jump to itself, executed over and over.
idle:   JP idle
